#include "app/human_driver.hpp"

#include <limits>

#include "app/game_session.hpp"
#include "carry/carry_object.hpp"
#include "carry/throw_trigger.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/nav/nav_world.hpp"
#include "upgrades/purchase_zone.hpp"

namespace lr::app {

namespace {

// The human leader when it waits for its first touch in a freshly loaded level.
CrowdLeader* LeaderAwaitingTouch(Context& context) {
    CrowdLeader* leader = CrowdLeader::Human(context);
    return leader != nullptr && !leader->started ? leader : nullptr;
}

InputFrame Touch(uint64_t frame) {
    return {frame, true, true, 0.0f, 0.0f};
}

}  // namespace

InputFrame IdleDriver::Next(GameSession& session) {
    const uint64_t frame = session.frame() + 1;
    CrowdLeader* waiting = LeaderAwaitingTouch(session.context());
    if (waiting != nullptr && touched_ != waiting) {
        touched_ = waiting;
        return Touch(frame);
    }
    return {frame, false, false, 0.0f, 0.0f};
}

InputFrame ReplayDriver::Next(GameSession& session) {
    const uint64_t frame = session.frame() + 1;
    while (next_ < frames_.size() && frames_[next_].frame < frame) {
        ++next_;
    }
    if (next_ < frames_.size() && frames_[next_].frame == frame) {
        return frames_[next_++];
    }
    return {frame, false, false, 0.0f, 0.0f};
}

bool AutopilotDriver::ChooseGoal(GameSession& session, const Vec3& from) {
    CrowdLeader* me = CrowdLeader::Human(session.context());
    LootrunManager* manager = LootrunManager::instance(session.context());
    if (me == nullptr || manager == nullptr) {
        return false;
    }
    float best = std::numeric_limits<float>::infinity();
    auto consider = [&](const Vec3& p, float weight) {
        const float d = HorizontalDistance(from, p) * weight;
        if (d < best) {
            best = d;
            goal_ = p;
        }
    };
    RefreshLandmarks(session);
    // Carrying: deliver at the nearest throw zone.
    if (!me->carriedObjects.empty()) {
        for (const Ref<ThrowTrigger>& zone : throwZones_) {
            if (zone && zone->gameObject().activeInHierarchy()) {
                consider(zone->transform().position(), 1.0f);
            }
        }
        return best < std::numeric_limits<float>::infinity();
    }
    // The nearest affordable dome and the nearest free figure are weighed in the order domes,
    // props, figures, so ties go the same way every time.
    const float cash = LootrunManager::GetPlayerCash(session.context(), 0);
    float bestDome = std::numeric_limits<float>::infinity();
    Vec3 domeAt{};
    float bestFigure = std::numeric_limits<float>::infinity();
    Vec3 figureAt{};
    auto nearest = [&from](const Vec3& p, float weight, float& bestSoFar, Vec3& at) {
        const float d = HorizontalDistance(from, p) * weight;
        if (d < bestSoFar) {
            bestSoFar = d;
            at = p;
        }
    };
    for (const Ref<PurchaseZone>& ref : domes_) {
        // A dome it can pay for, with its waiting figures. Figures pay back only while the crowd
        // is small; later, cash matters more than heads.
        const PurchaseZone* zone = ref.Get();
        if (zone == nullptr || !zone->gameObject().activeInHierarchy() || !zone->active) {
            continue;
        }
        const float price = zone->MyPrice();
        if (price <= cash && (me->trueCount < 16.0f || price * 4.0f <= cash)) {
            nearest(zone->transform().position(), 0.8f, bestDome, domeAt);
        }
    }
    // Free figures to grow the crowd.
    for (const Ref<CrowdEntity>& ref : strays_) {
        const CrowdEntity* e = ref.Get();
        if (e != nullptr && e->gameObject().activeInHierarchy() && !e->leader) {
            nearest(e->transform().position(), 1.3f, bestFigure, figureAt);
        }
    }
    if (bestDome < best) {
        best = bestDome;
        goal_ = domeAt;
    }
    // A free prop the free crowd can staff.
    for (const Ref<RegisteredProp>& ref : manager->allObjects) {
        const RegisteredProp* prop = ref.Get();
        if (prop != nullptr && prop->gameObject().activeInHierarchy() &&
            prop->requiredCarriers() <= me->crowdCount()) {
            // Bigger props are worth a longer walk.
            consider(prop->transform().position(),
                     1.0f / (1.0f + 0.15f * static_cast<float>(prop->requiredCarriers())));
        }
    }
    if (bestFigure < best) {
        best = bestFigure;
        goal_ = figureAt;
    }
    return best < std::numeric_limits<float>::infinity();
}

void AutopilotDriver::RefreshLandmarks(GameSession& session) {
    // Throw zones and domes stay for the level, and a stray that joins a crowd never leaves it, so
    // one scan per level (each level has its own human leader) finds every place worth walking to.
    CrowdLeader* me = CrowdLeader::Human(session.context());
    if (me == nullptr || landmarksFor_ == me) {
        return;
    }
    landmarksFor_ = me;
    throwZones_.clear();
    domes_.clear();
    strays_.clear();
    session.context().scene().ForEachObject([&](GameObject& obj) {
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

Vec3 AutopilotDriver::Steer(GameSession& session, const Vec3& from) {
    if (framesToReplan_ <= 0 || corner_ >= corners_.size()) {
        framesToReplan_ = 30;
        corners_.clear();
        corner_ = 0;
        if (!NavWorld::Of(session.context()).CalculatePath(from, goal_, corners_) || corners_.empty()) {
            corners_ = {goal_};
        }
    }
    --framesToReplan_;
    while (corner_ < corners_.size() && HorizontalDistance(from, corners_[corner_]) < 0.4f) {
        ++corner_;
    }
    const Vec3 target = corner_ < corners_.size() ? corners_[corner_] : goal_;
    return Normalized(Vec3{target.x - from.x, 0.0f, target.z - from.z});
}

InputFrame AutopilotDriver::Next(GameSession& session) {
    const uint64_t frame = session.frame() + 1;
    CrowdLeader* waiting = LeaderAwaitingTouch(session.context());
    if (waiting != nullptr) {
        if (touched_ != waiting) {
            touched_ = waiting;
            hasGoal_ = false;
            return Touch(frame);
        }
        return {frame, false, false, 0.0f, 0.0f};
    }
    CrowdLeader* me = CrowdLeader::Human(session.context());
    if (me == nullptr || !LootrunManager::levelInProgress(session.context())) {
        return {frame, false, false, 0.0f, 0.0f};
    }
    const Vec3 pos = me->transform().position();
    stuckFrames_ = HorizontalDistance(pos, lastPos_) < 0.01f ? stuckFrames_ + 1 : 0;
    lastPos_ = pos;
    if (stuckFrames_ > 45 && wanderFrames_ <= 0) {
        // Blocked: take a short walk in a random direction, then plan again.
        wanderFrames_ = 40;
        const Vec2 u = random_.InsideUnitCircle();
        goal_ = pos + Vec3{u.x * 8.0f, 0.0f, u.y * 8.0f};
        hasGoal_ = true;
        framesToReplan_ = 0;
    }
    if (wanderFrames_ > 0) {
        --wanderFrames_;
    } else if (!hasGoal_ || framesToReplan_ <= 0 || HorizontalDistance(pos, goal_) < 0.5f) {
        hasGoal_ = ChooseGoal(session, pos);
        framesToReplan_ = 0;
    }
    if (!hasGoal_) {
        return {frame, false, false, 0.0f, 0.0f};
    }
    const Vec3 d = Steer(session, pos);
    return {frame, true, false, d.x, d.z};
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

std::unique_ptr<HumanDriver> MakeHumanDriver(const std::string& spec, uint64_t seed, std::string& error) {
    if (spec == "autopilot") {
        return std::make_unique<AutopilotDriver>(seed);
    }
    if (spec == "idle") {
        return std::make_unique<IdleDriver>();
    }
    if (spec.rfind("replay:", 0) == 0) {
        std::vector<InputFrame> frames;
        if (!ReadInputRecording(spec.substr(7), frames, error)) {
            return nullptr;
        }
        return std::make_unique<ReplayDriver>(std::move(frames));
    }
    error = "--human must be autopilot, idle or replay:FILE (got '" + spec + "')";
    return nullptr;
}

}  // namespace lr::app
