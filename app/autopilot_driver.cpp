// The autopilot: goal choice (reachable mesh points only), progress watch, dome rule and steering.
#include <algorithm>
#include <cmath>

#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "carry/carry_object.hpp"
#include "carry/throw_trigger.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "upgrades/purchase_zone.hpp"

namespace lr::app {

namespace {

constexpr int kRechooseFrames = 30;  // the best goal changes as others claim props
constexpr int kReplanFrames = 30;
constexpr int kMaxPathChecks = 8;   // candidates tried per choice, best first
constexpr float kGoalReach = 4.0f;  // how far from a place its mesh point may lie
constexpr float kArrived = 0.5f;
constexpr float kCornerPassed = 0.4f;
constexpr int kArrivedAvoidFrames = 60;  // a place just reached is done with, or cannot be done
constexpr int kGiveUpAvoidFrames = 300;  // a place given up is left alone for five seconds
constexpr float kWanderRadius = 10.0f;
constexpr float kDomeClearance = 1.0f;  // kept between the leader's middle and a dome's edge

InputFrame Idle(uint64_t frame) {
    return {frame, false, false, 0.0f, 0.0f};
}

// How far from its middle a dome sells itself: its trigger's radius on the ground.
float DomeReach(const PurchaseZone& zone) {
    const GameObject& obj = zone.gameObject();
    if (const SphereCollider* sphere = obj.GetComponent<SphereCollider>()) {
        const Vec3 s = obj.transform().lossyScale();
        return sphere->radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    }
    if (const CapsuleCollider* capsule = obj.GetComponent<CapsuleCollider>()) {
        return capsule->radius;
    }
    return 2.5f;
}

// What a carrier's share of the props still free to claim pays, on average; 0 when none is left.
float ValuePerCarrier(const LootrunManager& manager) {
    float sum = 0.0f;
    int count = 0;
    for (const Ref<RegisteredProp>& ref : manager.allObjects) {
        const RegisteredProp* prop = ref.Get();
        if (prop != nullptr && prop->gameObject().activeInHierarchy() && prop->requiredCarriers() > 0) {
            sum += prop->cashValue() / static_cast<float>(prop->requiredCarriers());
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

}  // namespace

bool DomePaysBack(const DomeDeal& deal) {
    if (deal.members <= 0 || deal.tripSeconds <= 0.0f) {
        return false;
    }
    // Trips the new figures still finish after their first one.
    const float trips = (deal.timeLeft - deal.tripSeconds) / deal.tripSeconds;
    return trips > 0.0f && static_cast<float>(deal.members) * deal.valuePerCarrier * trips >= deal.price;
}

InputFrame AutopilotDriver::Next(GameSession& session) {
    return Decide(session.context(), session.frame() + 1);
}

InputFrame AutopilotDriver::Decide(Context& context, uint64_t frame) {
    if (CrowdLeader* waiting = LeaderAwaitingTouch(context)) {
        if (touched_ != waiting) {
            touched_ = waiting;
            hasGoal_ = false;
            avoided_.clear();
            // A decision avoids one place at most, for kGiveUpAvoidFrames decisions at most.
            avoided_.reserve(kGiveUpAvoidFrames);
            return Touch(frame);
        }
        return Idle(frame);
    }
    CrowdLeader* me = CrowdLeader::Human(context);
    if (me == nullptr || !LootrunManager::levelInProgress(context)) {
        return Idle(frame);
    }
    for (Avoided& a : avoided_) {
        --a.framesLeft;
    }
    std::erase_if(avoided_, [](const Avoided& a) { return a.framesLeft <= 0 || !a.object; });

    const Vec3 pos = me->transform().position();
    bool choose = !hasGoal_ || --framesToRechoose_ <= 0;
    if (hasGoal_ && HorizontalDistance(pos, goal_) < kArrived) {
        Avoid(goalObject_.Get(), kArrivedAvoidFrames);
        hasGoal_ = false;
        choose = true;
    } else if (hasGoal_) {
        const float remaining = RemainingPath(pos);
        if (remaining < bestRemaining_ - kProgressStep) {
            bestRemaining_ = remaining;
            framesWithoutProgress_ = 0;
        } else if (++framesWithoutProgress_ >= kGiveUpFrames) {
            // Blocked, pushed about or sliding along a wall: this goal is not getting closer.
            Avoid(goalObject_.Get(), kGiveUpAvoidFrames);
            hasGoal_ = false;
            choose = true;
        }
    }
    if (choose) {
        hasGoal_ = ChooseGoal(context, *me, pos) || Wander(context, pos);
    }
    if (!hasGoal_) {
        return Idle(frame);
    }
    const Vec3 heading = KeepClearOfDomes(context, pos, Steer(context, pos));
    return {frame, true, false, heading.x, heading.z};
}

bool AutopilotDriver::ChooseGoal(Context& context, CrowdLeader& me, const Vec3& from) {
    RefreshLandmarks(context);
    GatherCandidates(context, me, from);
    // Stable, in place: equal costs keep the order they were gathered in, and no buffer is asked for.
    for (auto it = candidates_.begin(); it != candidates_.end(); ++it) {
        const auto at = std::upper_bound(candidates_.begin(), it, it->cost,
                                         [](float cost, const Candidate& c) { return cost < c.cost; });
        std::rotate(at, it, it + 1);
    }
    return TakeReachable(context, from);
}

void AutopilotDriver::GatherCandidates(Context& context, const CrowdLeader& me, const Vec3& from) {
    candidates_.clear();
    auto consider = [&](GameObject& obj, float weight) {
        if (!IsAvoided(&obj)) {
            candidates_.push_back({HorizontalDistance(from, obj.transform().position()) * weight,
                                   obj.transform().position(), Ref<GameObject>(&obj)});
        }
    };
    // Carrying: deliver at the nearest throw zone.
    if (!me.carriedObjects.empty()) {
        for (const Ref<ThrowTrigger>& zone : throwZones_) {
            if (zone && zone->gameObject().activeInHierarchy()) {
                consider(zone->gameObject(), 1.0f);
            }
        }
        return;
    }
    // Domes, props and figures, in that order, so equal costs go the same way every time.
    for (const Ref<PurchaseZone>& ref : domes_) {
        if (PurchaseZone* zone = ref.Get(); zone != nullptr && WantsDome(context, *zone, me, from)) {
            consider(zone->gameObject(), 0.8f);
        }
    }
    if (const LootrunManager* manager = LootrunManager::instance(context)) {
        for (const Ref<RegisteredProp>& ref : manager->allObjects) {
            RegisteredProp* prop = ref.Get();
            if (prop != nullptr && prop->gameObject().activeInHierarchy() &&
                prop->requiredCarriers() <= me.crowdCount()) {
                // Bigger props are worth a longer walk.
                consider(prop->gameObject(),
                         1.0f / (1.0f + 0.15f * static_cast<float>(prop->requiredCarriers())));
            }
        }
    }
    for (const Ref<CrowdEntity>& ref : strays_) {
        if (CrowdEntity* e = ref.Get(); e != nullptr && e->gameObject().activeInHierarchy() && !e->leader) {
            consider(e->gameObject(), 1.3f);
        }
    }
}

bool AutopilotDriver::TakeReachable(Context& context, const Vec3& from) {
    const NavWorld& nav = NavWorld::Of(context);
    const size_t tries = std::min(candidates_.size(), static_cast<size_t>(kMaxPathChecks));
    for (size_t i = 0; i < tries; ++i) {
        const Candidate& c = candidates_[i];
        // The mesh point beside the place: never off the mesh, never inside a prop's carved hole.
        Vec3 onMesh;
        if (!nav.SamplePosition(c.at, kGoalReach, kNavWalkableMask, onMesh)) {
            continue;
        }
        NavPathStatus status = NavPathStatus::PathInvalid;
        if (!nav.CalculatePath(from, onMesh, pathScratch_, &status, kNavWalkableMask) ||
            status != NavPathStatus::PathComplete || pathScratch_.empty() ||
            HorizontalDistance(pathScratch_.back(), onMesh) > kArrived) {
            continue;
        }
        SetGoal(onMesh, c.object.Get(), pathScratch_);
        return true;
    }
    return false;
}

bool AutopilotDriver::Wander(Context& context, const Vec3& from) {
    // Nothing worth doing can be reached from here: a short walk to a reachable point nearby.
    const NavWorld& nav = NavWorld::Of(context);
    for (int attempt = 0; attempt < kMaxPathChecks; ++attempt) {
        const Vec2 u = random_.InsideUnitCircle();
        const Vec3 probe = from + Vec3{u.x * kWanderRadius, 0.0f, u.y * kWanderRadius};
        Vec3 onMesh;
        NavPathStatus status = NavPathStatus::PathInvalid;
        if (nav.SamplePosition(probe, kGoalReach, kNavWalkableMask, onMesh) &&
            HorizontalDistance(from, onMesh) > 2.0f * kArrived &&
            nav.CalculatePath(from, onMesh, pathScratch_, &status, kNavWalkableMask) &&
            status == NavPathStatus::PathComplete && !pathScratch_.empty()) {
            SetGoal(onMesh, nullptr, pathScratch_);
            return true;
        }
    }
    return false;
}

void AutopilotDriver::SetGoal(const Vec3& at, GameObject* object, std::vector<Vec3>& corners) {
    // The same place chosen again keeps its progress watch, so a goal that stays out of reach is
    // still given up.
    const bool same = hasGoal_ && (object != nullptr ? goalObject_ == object
                                                     : !goalObject_ && HorizontalDistance(at, goal_) < 1.0f);
    goal_ = at;
    goalObject_ = object;
    corners_.swap(corners);
    corner_ = 0;
    hasGoal_ = true;
    framesToRechoose_ = kRechooseFrames;
    framesToReplan_ = kReplanFrames;
    const float remaining = RemainingPath(corners_.empty() ? at : corners_.front());
    if (!same) {
        framesWithoutProgress_ = 0;
    }
    bestRemaining_ = remaining;
}

void AutopilotDriver::Avoid(GameObject* object, int frames) {
    if (object == nullptr) {
        return;
    }
    for (Avoided& a : avoided_) {
        if (a.object == object) {
            a.framesLeft = std::max(a.framesLeft, frames);
            return;
        }
    }
    avoided_.push_back({Ref<GameObject>(object), frames});
}

bool AutopilotDriver::IsAvoided(const GameObject* object) const {
    return std::any_of(avoided_.begin(), avoided_.end(),
                       [object](const Avoided& a) { return a.object == object; });
}

bool AutopilotDriver::WantsDome(Context& context, const PurchaseZone& zone, const CrowdLeader& me,
                                const Vec3& from) const {
    const LootrunManager* manager = LootrunManager::instance(context);
    if (manager == nullptr || !zone.active || !zone.gameObject().activeInHierarchy()) {
        return false;
    }
    const float price = zone.MyPrice();
    if (price > LootrunManager::GetPlayerCash(context, 0)) {
        return false;
    }
    int members = static_cast<int>(zone.availableGuys.size());
    if (me.maxCrowdSize > 0) {
        members = std::min(members, me.maxCrowdSize - static_cast<int>(me.trueCount));
    }
    const float walk =
        me.moveSpeed > 0.0f ? HorizontalDistance(from, zone.transform().position()) / me.moveSpeed : 0.0f;
    DomeDeal deal;
    deal.price = price;
    deal.members = members;
    deal.valuePerCarrier = ValuePerCarrier(*manager);
    deal.timeLeft = LootrunManager::timeRemaining(context) - walk;
    return DomePaysBack(deal);
}

float AutopilotDriver::RemainingPath(const Vec3& from) const {
    if (corner_ >= corners_.size()) {
        return HorizontalDistance(from, goal_);
    }
    float length = HorizontalDistance(from, corners_[corner_]);
    for (size_t i = corner_ + 1; i < corners_.size(); ++i) {
        length += HorizontalDistance(corners_[i - 1], corners_[i]);
    }
    return length;
}

void AutopilotDriver::RefreshLandmarks(Context& context) {
    // Throw zones and domes stay for the level, and a stray that joins a crowd never leaves it, so
    // one scan per level (each level has its own human leader) finds every place worth walking to.
    CrowdLeader* me = CrowdLeader::Human(context);
    if (me == nullptr || landmarksFor_ == me) {
        return;
    }
    landmarksFor_ = me;
    throwZones_.clear();
    domes_.clear();
    strays_.clear();
    context.scene().ForEachObject([&](GameObject& obj) {
        if (ThrowTrigger* zone = obj.GetComponent<ThrowTrigger>()) {
            throwZones_.emplace_back(zone);
        }
        if (PurchaseZone* dome = obj.GetComponent<PurchaseZone>()) {
            domes_.emplace_back(dome);
        }
        if (CrowdEntity* e = obj.GetComponent<CrowdEntity>(); e != nullptr && !e->leader && !e->payWall) {
            strays_.emplace_back(e);
        }
    });
}

Vec3 AutopilotDriver::Steer(Context& context, const Vec3& from) {
    if (--framesToReplan_ <= 0) {
        framesToReplan_ = kReplanFrames;
        NavPathStatus status = NavPathStatus::PathInvalid;
        if (NavWorld::Of(context).CalculatePath(from, goal_, pathScratch_, &status, kNavWalkableMask) &&
            !pathScratch_.empty()) {
            corners_.swap(pathScratch_);
            corner_ = 0;
            // A longer way round found on the way is measured from here on; the watch keeps running.
            bestRemaining_ = RemainingPath(from);
        }
    }
    while (corner_ < corners_.size() && HorizontalDistance(from, corners_[corner_]) < kCornerPassed) {
        ++corner_;
    }
    const Vec3 target = corner_ < corners_.size() ? corners_[corner_] : goal_;
    return Normalized(Vec3{target.x - from.x, 0.0f, target.z - from.z});
}

Vec3 AutopilotDriver::KeepClearOfDomes(Context& context, const Vec3& from, Vec3 heading) const {
    const float cash = LootrunManager::GetPlayerCash(context, 0);
    for (const Ref<PurchaseZone>& ref : domes_) {
        const PurchaseZone* zone = ref.Get();
        if (zone == nullptr || !zone->active || !zone->gameObject().activeInHierarchy() ||
            zone->MyPrice() > cash || goalObject_ == &zone->gameObject()) {
            continue;  // harmless to cross, or the one it means to buy
        }
        const float keep = DomeReach(*zone) + kDomeClearance;
        const Vec3 centre = zone->transform().position();
        Vec3 out{from.x - centre.x, 0.0f, from.z - centre.z};
        const float distance = out.Length();
        if (distance > keep + kDomeClearance) {
            continue;
        }
        out = distance > 1e-4f ? out * (1.0f / distance) : Vec3{1.0f, 0.0f, 0.0f};
        const float inwards = -Dot(heading, out);
        if (inwards <= 0.0f && distance >= keep) {
            continue;
        }
        // Slide along the edge; inside the clearance, step back out as well.
        Vec3 along = heading + out * std::max(inwards, 0.0f);
        if (along.Length() < 0.1f) {
            along = Vec3{-out.z, 0.0f, out.x};
        }
        if (distance < keep) {
            along = along + out * 0.5f;
        }
        heading = Normalized(along);
    }
    return heading;
}

bool AutopilotDriver::Plan(Context& context, Vec3& goal, std::vector<Vec3>& path) const {
    if (!hasGoal_ || !LootrunManager::levelInProgress(context)) {
        return false;
    }
    goal = goal_;
    path.clear();
    for (size_t i = corner_; i < corners_.size(); ++i) {
        path.push_back(corners_[i]);
    }
    return true;
}

}  // namespace lr::app
