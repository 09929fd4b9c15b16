#include "crowd/crowd_leader.hpp"

#include "city/city_edge.hpp"
#include "crowd/camera_manager.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/target_search.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/animation/animation_controller.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/renderer.hpp"
#include "support/match_trace.hpp"
#include "support/object_pool.hpp"

namespace lr {

namespace {

// How far from the city's edge the human leader stops.
constexpr float kEdgeMargin = 0.6f;

// Moves an object through its rigid body when it has one, so physics sees a swept move.
void MoveBody(RigidBody* body, Transform& t, const Vec3& position) {
    if (body != nullptr) {
        body->MovePosition(position);
    } else {
        t.SetPosition(position);
    }
}

}  // namespace

void CrowdLeader::VisitFields(FieldVisitor& v) {
    Visit(v, "visual", visual);
    Visit(v, "visualRender", visualRender);
    Visit(v, "animCtrl", animCtrl);
    Visit(v, "joystick", joystick);
    Visit(v, "moveSpeed", moveSpeed, InRange(0, 1e9));
    Visit(v, "startingCount", startingCount, InRange(0, 10000));
    Visit(v, "maxCrowdSize", maxCrowdSize, Positive());
    Visit(v, "trueCount", trueCount);
    Visit(v, "minDistance", minDistance, InRange(0, 1e9));
    Visit(v, "maxDistance", maxDistance, InRange(0, 1e9));
    Visit(v, "catchUpSpeedLimits", catchUpSpeedLimits);
    Visit(v, "entityPerRingLimits", entityPerRingLimits);
    Visit(v, "ringScaleUpLimits", ringScaleUpLimits);
    Visit(v, "crowdSpacingVariance", crowdSpacingVariance);
    Visit(v, "minFollowDistance", minFollowDistance, InRange(0, 1e9));
    Visit(v, "camManager", camManager);
    Visit(v, "instantAssignMode", instantAssignMode);
    Visit(v, "minDetectRadius", minDetectRadius, InRange(0, 1e9));
    Visit(v, "maxDetectRadius", maxDetectRadius, InRange(0, 1e9));
}

CrowdLeader* CrowdLeader::Human(Context& c) {
    return Of(LootrunManager::player(c));
}

CrowdLeader* CrowdLeader::Of(RosterLeader* leader) {
    return dynamic_cast<CrowdLeader*>(leader);
}

bool CrowdLeader::IsMoving() {
    return Input::Of(context()).pointerHeld();
}

void CrowdLeader::Start() {
    ReserveRoom();
}

void CrowdLeader::ReserveRoom() {
    TargetSearch& search = TargetSearch::Of(context());
    search.ReserveForPlay();
    // A crowd holds at most every figure of the level. Domes add figures as the match goes on, a
    // few dozen in a whole match of the shipped level: room for twice the figures it starts with.
    const size_t figures = 2 * search.memberCount();
    for (auto* list : {&myCrowd, &toRemove, &toAdd, &dispatchExcluded_}) {
        list->reserve(figures);
    }
    toAddCounted_.reserve(figures);
    entityPoints.reserve(figures);
    markerPooled_.reserve(figures);
    ringScratch_.reserve(figures);
    turning_.reserve(figures);
    // Props are the level's own: none is made in play.
    const size_t props = search.propCount();
    carriedObjects.reserve(props);
    chainExcluded_.reserve(props);
    // The pooled objects tied to figures (a ring point for each crowd member, a sparkle for each
    // figure a dome puts out) and to props (a cashed-out prop's burst) never outnumber them.
    ObjectPool::Reserve(context(), NormalObject::CirclePoint, figures);
    ObjectPool::Reserve(context(), ParticleObject::BuffEffect_yellow, figures);
    ObjectPool::Reserve(context(), ParticleObject::CashBurst, props);
    // A leader's ring markers are its children.
    transform().ReserveChildren(transform().childCount() + figures);
    if (const LootrunManager* manager = LootrunManager::instance(context())) {
        MatchTrace::Of(context()).ReserveTallies(manager->playerDataList.size());
    }
    // What the level makes in play (the figures domes add, pooled markers and effects) never
    // outnumbers what it holds at the start: room for the blocks of as much again.
    ReserveObjectBlocksAsMuchAgain();
    // A search hands over at most every filed collider; the figures added later have one each.
    const size_t candidates = search.colliderCount() + figures / 2;
    candidateScratch_.reserve(candidates);
    overlapScratch_.reserve(candidates);
}

void CrowdLeader::Update() {
    if (canMove) {
        Movement();
        carryTarget = FindTargetObject();
    }
    // The human's first touch starts the level; this leader moves from the next frame on.
    if (playerID == 0 && !started && Input::Of(context()).pointerPressedThisFrame()) {
        started = true;
        LootrunManager::gameStart(context()).Invoke();
    }
}

void CrowdLeader::LateUpdate() {
    if (carryTarget && canAssign()) {
        AssignCarriersInstant();
    }
    if (!toAdd.empty() || !toRemove.empty()) {
        UpdateCrowd();
    }
    if (const FloatingJoystick* stick = joystick.Get()) {
        const Vec2 axes = stick->Axes();
        Vec3 d = Normalized({axes.x, 0.0f, axes.y});
        if (ApproxEqual(d, Vec3{})) {
            d = lastAngle;  // released: keep the last facing
        } else {
            lastAngle = d;
        }
        if (Transform* body = visual.Get()) {
            body->SetLocalRotation(Quat::LookRotation(d));
        }
    }
}

void CrowdLeader::InitPlayer(int32_t id, const PlayerColor& colors) {
    playerID = id;
    playerColor = colors;
    if (Renderer* r = visualRender.Get()) {
        const int layer = context().layers().IndexOf(colors.playerLayer());
        if (layer >= 0) {
            r->gameObject().SetLayer(layer);
        }
        r->SetColor(colors.playerColor);
    }

    Random& random = context().random();
    const Vec3 centre = transform().position();
    for (int32_t i = 0; i < startingCount; ++i) {
        GameObject* obj = LootrunManager::SpawnEntity(context());
        if (obj == nullptr) {
            break;  // no manager or no member template
        }
        const Vec2 u = random.InsideUnitCircle();
        const float v = random.Value();
        const float r = minDistance + (maxDistance - minDistance) * v;
        Transform& t = obj->transform();
        t.SetPosition({centre.x + u.x * r, t.position().y, centre.z + u.y * r});
        if (CrowdEntity* entity = obj->GetComponent<CrowdEntity>()) {
            AddToCrowd(entity, true);
        }
    }
    AdjustCamera(true);

    // Virtual calls, so a computer leader's replacements run.
    LootrunManager::gameStart(context()).Subscribe(*this, [this] { OnGameStarted(); });
    LootrunManager::gameEnd(context()).Subscribe(*this, [this] { OnGameEnded(); });
}

void CrowdLeader::Movement() {
    const FloatingJoystick* stick = joystick.Get();
    if (stick == nullptr) {
        return;  // the human leader steers only through its joystick
    }
    const float step = context().time().deltaTime * moveSpeed;
    const Vec2 axes = stick->Axes();
    if (!body_) {
        body_ = gameObject().GetComponent<RigidBody>();
    }
    const Vec3 position = transform().position();
    // The city's edge holds the leader in, a body's width from the fence.
    const Vec3 target = CityEdge::KeepInside(
        context(), position, position + Vec3{axes.x * step, 0.0f, axes.y * step}, kEdgeMargin);
    MoveBody(body_.Get(), transform(), target);

    const bool held = Input::Of(context()).pointerHeld();
    ToggleRun(held);
    SteerFollowers(held);
    DragCarriedObjects(held);
}

void CrowdLeader::SteerFollowers(bool moving) {
    const float step = context().time().deltaTime * moveSpeed;
    const size_t count = std::min(myCrowd.size(), entityPoints.size());
    for (size_t i = 0; i < count; ++i) {
        CrowdEntity* m = myCrowd[i].Get();
        const GameObject* point = entityPoints[i].Get();
        if (m == nullptr || point == nullptr) {
            continue;
        }
        const Vec3 p = point->transform().position();
        Transform& mt = m->transform();
        const Vec3 mp = mt.position();
        const bool far = HorizontalDistance(p, mp) > minDistance;
        m->ToggleRun(far || moving);
        if (far) {
            const Vec3 d = Normalized(Vec3{p.x, mp.y, p.z} - mp);
            m->MoveTo(mp + d * step);
            turning_.push_back({&mt, d, Quat{}});
        }
    }
    // The turns are worked out together, after the moves: each member's turn depends on its own
    // direction only, and a run of them lets the processor overlap their square roots and
    // divisions. The members' rotations are then set in the order they moved.
    for (Turn& turn : turning_) {
        turn.rotation = Quat::LookRotation(turn.direction);
    }
    for (const Turn& turn : turning_) {
        turn.member->SetLocalRotation(turn.rotation);
    }
    turning_.clear();
}

void CrowdLeader::DragCarriedObjects(bool moving) {
    if (carriedObjects.empty()) {
        return;
    }
    const float step = context().time().deltaTime * moveSpeed;
    const size_t n = carriedObjects.size();
    chainExcluded_.clear();
    const Carryable* anchorObject = nullptr;  // the leader itself at first
    Vec3 a = transform().position();
    // Passes 0 and 1 both start from the leader, so the nearest object closes up twice a frame;
    // each later pass hangs the nearest remaining object on the previous link.
    for (size_t pass = 0; pass <= n; ++pass) {
        Carryable* c = FindClosestCarryObject(a, chainExcluded_);
        if (c == nullptr) {
            break;
        }
        float gap = 2.0f * c->chainRadius();
        if (anchorObject != nullptr && anchorObject->chainRadius() > c->chainRadius()) {
            gap = 2.0f * anchorObject->chainRadius();
        }
        if (gap < minFollowDistance) {
            gap = minFollowDistance;
        }
        Transform& ct = c->transform();
        const Vec3 cp = ct.position();
        if (HorizontalDistance(a, cp) > gap) {
            c->ToggleMove(true);
            const Vec3 d = Normalized(Vec3{a.x, cp.y, a.z} - cp);
            c->DragTo(cp + d * step);
            ct.SetLocalRotation(Quat::LookRotation(d));
        } else {
            c->ToggleMove(moving);
        }
        if (pass > 0) {
            anchorObject = c;
            a = ct.position();
            chainExcluded_.emplace_back(c);
        }
    }
}

void CrowdLeader::ToggleRun(bool on) {
    if (on && !running) {
        running = true;
        if (AnimationController* anim = animCtrl.Get()) {
            anim->SetTrigger("Jog");
        }
    } else if (!on && running) {
        running = false;
        if (AnimationController* anim = animCtrl.Get()) {
            anim->SetTrigger("Idle");
        }
    }
}

void CrowdLeader::AdjustCamera(bool instant) {
    if (CameraManager* cam = camManager.Get()) {
        cam->UpdateCam(trueCrowdPercent(), instant);
    }
}

void CrowdLeader::OnLiftObject() {}

void CrowdLeader::OnGameStarted() {
    canMove = true;
    started = true;
}

void CrowdLeader::OnGameEnded() {
    canMove = false;
    for (const auto& member : myCrowd) {
        if (CrowdEntity* m = member.Get()) {
            m->ToggleRun(false);
        }
    }
    ToggleRun(false);
}

void CrowdLeader::OnUnlockDome() {}

void CrowdLeader::OnTargetTaken() {}

void CrowdLeader::AddCarriedObject(Carryable& prop) {
    carriedObjects.emplace_back(&prop);
}

float CrowdLeader::currentCrowdPercent() const {
    return maxCrowdSize != 0 ? static_cast<float>(crowdCount()) / static_cast<float>(maxCrowdSize) : 0.0f;
}

float CrowdLeader::trueCrowdPercent() const {
    if (startingCount == maxCrowdSize) {
        return 0.0f;
    }
    return Clamp01((trueCount - static_cast<float>(startingCount)) /
                   static_cast<float>(maxCrowdSize - startingCount));
}

float CrowdLeader::availablePercent() const {
    return static_cast<float>(crowdCount()) / trueCount;
}

}  // namespace lr
