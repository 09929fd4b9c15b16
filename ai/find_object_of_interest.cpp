// A computer leader's choice of what to head for: a pit by chance (more likely the more of its
// members are free), else the best-scoring prop or dome it can see, else a random prop anywhere.
#include "ai/ai_leader.hpp"
#include "carry/carry_object.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "upgrades/purchase_zone.hpp"

namespace lr {

namespace {

// A free prop that this leader's free members can lift on their own.
bool IsLiftableFor(const CarryObject& c, const AILeader& leader) {
    return !c.beingCarried && !c.liftTween.isTweening() && !c.ClaimedByAnother(&leader) &&
           c.carriersRequired - static_cast<int>(c.carriers.size()) <= leader.crowdCount();
}

// An armed dome this leader can pay for from banked cash.
bool IsAffordableFor(const PurchaseZone& z, const AILeader& leader) {
    return z.MyPrice() <= LootrunManager::GetPlayerCash(leader.playerID) && z.active;
}

}  // namespace

GameObject* AILeader::BestSeenCandidate() {
    PhysicsWorld& physics = PhysicsWorld::Of(context());
    candidates_.clear();
    RaycastHit ground;
    if (!physics.Raycast(transform().position(), {0.0f, -1.0f, 0.0f}, kUnlimited, ground)) {
        return nullptr;  // no ground below: nothing is seen
    }
    physics.OverlapSphere(ground.point, sightRadius_AI, physics.DefaultRaycastLayers(), overlap_);
    for (const Collider* col : overlap_) {
        GameObject& obj = col->gameObject();
        if (const CarryObject* c = obj.GetComponent<CarryObject>();
            c != nullptr && IsLiftableFor(*c, *this)) {
            candidates_.push_back(&obj);
        }
        if (const PurchaseZone* z = obj.GetComponent<PurchaseZone>();
            z != nullptr && IsAffordableFor(*z, *this)) {
            candidates_.push_back(&obj);
        }
    }

    GameObject* best = nullptr;
    float bestScore = 0.0f;
    for (GameObject* g : candidates_) {
        const float dist = Distance(ground.point, g->transform().position());
        const float k = 1.0f - Clamp01(dist / sightRadius_AI);
        float score = 0.0f;
        if (const CarryObject* c = g->GetComponent<CarryObject>()) {
            score = k * LootrunManager::ObjectValueWeight(c->value);
        }
        if (const PurchaseZone* z = g->GetComponent<PurchaseZone>()) {
            score = z->upgradeType == Upgrade::Speed
                        ? k * LootrunManager::SpeedZoneWeight(moveSpeed)
                        : (0.5f + 0.5f * k) * LootrunManager::GuyZoneWeight(trueCount);
        }
        // Strictly better only: ties keep the earlier candidate, and a score of 0 never wins.
        if (score > bestScore) {
            bestScore = score;
            best = g;
        }
    }
    return best;
}

GameObject* AILeader::FindObjectOfInterest() {
    GameObject* choice = nullptr;
    bool pitTest = false;
    if (!ignorePit) {
        const float v = context().random().Value();
        if (v < pitPriority()) {
            pitTest = true;
            if (Transform* pit = LootrunManager::ClosestPit(transform().position())) {
                choice = &pit->gameObject();
            }
        }
    }
    if (!pitTest) {
        choice = BestSeenCandidate();
    }
    if (choice != nullptr) {
        if (CarryObject* c = choice->GetComponent<CarryObject>()) {
            c->interestedAI = this;
        }
        return choice;
    }
    CarryObject* fallback = LootrunManager::GetRandomObject();
    return fallback != nullptr ? &fallback->gameObject() : nullptr;
}

}  // namespace lr
