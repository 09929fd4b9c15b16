// The leader's side of carrying: the per-frame search for a carry target (which also claims free
// members in passing), the dispatch of exactly the carriers a target needs, the nearest carried
// object for the chain, and the hand-over of the whole load to a pit.
#include "crowd/carryable.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "crowd/target_search.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "support/match_trace.hpp"

namespace lr {

namespace {

bool Listed(const std::vector<Ref<Carryable>>& list, const Carryable* obj) {
    for (const auto& r : list) {
        if (r == obj) {
            return true;
        }
    }
    return false;
}

}  // namespace

float CrowdLeader::objectDetectRadius() const {
    const float share =
        maxCrowdSize != 0 ? static_cast<float>(crowdCount()) / static_cast<float>(maxCrowdSize) : 1.0f;
    return minDetectRadius + (maxDetectRadius - minDetectRadius) * Clamp01(share);
}

bool CrowdLeader::canAssign() const {
    const Carryable* target = carryTarget.Get();
    return target != nullptr && target->missingCarriers() <= crowdCount();
}

Carryable* CrowdLeader::FindTargetObject() {
    PhysicsWorld& world = PhysicsWorld::Of(context());
    RaycastHit hit;
    if (!world.Raycast(transform().position(), Vec3{0.0f, -1.0f, 0.0f}, kUnlimited, hit)) {
        return nullptr;  // no ground under the leader
    }
    const Vec3 g = hit.point;
    // Only free members and props matter here: ask about those near, not the whole crowd round us.
    const float radius = objectDetectRadius();
    TargetSearch::Of(context()).Candidates(g, radius, candidateScratch_);
    world.OverlapSphereAmong(g, radius, LayerBits::All(), candidateScratch_, overlapScratch_);

    Carryable* choice = nullptr;
    float best = 100000.0f;
    for (Collider* collider : overlapScratch_) {
        if (collider == nullptr) {
            continue;
        }
        const GameObject& obj = collider->gameObject();
        // Nearest by ground distance among the free objects this leader could ever staff (a
        // member claimed earlier in this pass already counts).
        if (Carryable* c = obj.GetComponent<Carryable>();
            c != nullptr && c->waitingForCarriers() &&
            static_cast<float>(c->requiredCarriers()) <= trueCount) {
            const float d = HorizontalDistance(g, c->transform().position());
            if (d < best) {
                best = d;
                choice = c;
            }
        }
        // Free members in reach are claimed in passing once the level has started.
        if (started) {
            if (CrowdEntity* e = obj.GetComponent<CrowdEntity>(); e != nullptr && !e->leader && !e->payWall) {
                e->ClaimGuy(this);
            }
        }
    }
    return choice;
}

void CrowdLeader::AssignCarriersInstant() {
    Carryable* target = carryTarget.Get();
    if (target == nullptr || target->fullyAssigned()) {
        return;  // someone has already sent carriers to it
    }
    dispatchExcluded_.clear();
    const Vec3 origin = target->transform().position();
    // As many as are still missing: all of them for an untouched target, and never more than the
    // object has lock-on points for.
    const int missing = target->missingCarriers();
    for (int i = 0; i < missing; ++i) {
        CrowdEntity* follower = FindClosestEntity(origin, dispatchExcluded_);
        if (follower == nullptr) {
            break;
        }
        target->AssignToObject(follower);
        dispatchExcluded_.emplace_back(follower);
        RemoveFromCrowd(follower, false);
    }
}

Carryable* CrowdLeader::FindClosestCarryObject(const Vec3& origin,
                                               const std::vector<Ref<Carryable>>& excluded) const {
    Carryable* result = nullptr;
    float best = 100000.0f;
    for (const auto& carried : carriedObjects) {
        Carryable* c = carried.Get();
        if (c == nullptr || Listed(excluded, c)) {
            continue;
        }
        const float d = Distance(origin, c->transform().position());
        if (d < best) {
            best = d;
            result = c;
        }
    }
    return result;
}

void CrowdLeader::ThrowObjects(const Vec3& target) {
    const size_t n = carriedObjects.size();
    const Vec2 speeds = LootrunManager::MoveToHoleSpeed(context());
    int thrown = 0;
    for (size_t i = 0; i < n; ++i) {
        Carryable* c = carriedObjects[i].Get();
        if (c == nullptr) {
            continue;
        }
        // The first lifted travels slowest, each later one a step of (s1 - s0) / n faster.
        const float share = Clamp01(static_cast<float>(i) / static_cast<float>(n));
        c->LocateHole(target, speeds.x + share * (speeds.y - speeds.x));
        ++thrown;
    }
    carriedObjects.clear();
    // Like the cash-outs, only what is handed over while the clock runs counts.
    if (thrown > 0 && LootrunManager::levelInProgress(context())) {
        PlayerTally& tally = MatchTrace::Of(context()).Tally(playerID);
        tally.propsThrown += thrown;
        tally.pitTrips += 1;
    }
}

}  // namespace lr
