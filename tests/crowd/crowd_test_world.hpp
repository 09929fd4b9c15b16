#pragma once
// A small game world built in code for the match, crowd and carry tests: a fresh context, a match
// manager with its settings in place before its creation step, an object pool with ring markers,
// a crowd-member template, leaders and props. Physics pieces (ground, colliders) only on request.
#include <memory>
#include <string>
#include <vector>

#include "carry/carry_object.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/analytics/recording_analytics_sink.hpp"
#include "platform/animation/animation_controller.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/renderer.hpp"
#include "support/game_components.hpp"
#include "support/object_pool.hpp"
#include "support/sound_manager.hpp"

namespace lr::test {

struct WorldOptions {
    bool memberPhysics = false;  // members get a kinematic body and a sphere collider
    bool ground = false;         // a flat static ground box whose top is at y = 0
    bool manager = true;         // false: the test builds its own manager (MakeManager)
};

class CrowdTestWorld {
public:
    explicit CrowdTestWorld(WorldOptions options = {}) : options_(options) {
        RegisterGameComponents();
        auto sink = std::make_unique<RecordingAnalyticsSink>();
        analytics_ = sink.get();
        Analytics::Of(context).SetSink(std::move(sink));
        Input::Of(context);  // its end-of-frame hook must exist before the first frame

        Scene& scene = context.scene();
        member = MakeMemberTemplate();
        auto marker = scene.CreatePrototype("CirclePoint");
        markerTemplate = TemplateRef{"CirclePoint", marker};

        scene.BeginLoad();
        GameObject* poolObj = scene.CreateObject("Pool");
        pool = poolObj->AddComponent<ObjectPool>();
        pool->normalObjects.resize(4);
        pool->normalObjects[static_cast<size_t>(NormalObject::CirclePoint)] = markerTemplate;
        GameObject* soundObj = scene.CreateObject("Sound Manager");
        auto* sounds = soundObj->AddComponent<SoundManager>();
        for (const SoundEffect e : {SoundEffect::PickUp, SoundEffect::GuyGet}) {
            SoundData d;
            d.effect = e;
            d.clip = e == SoundEffect::PickUp ? "pickup" : "guyget";
            sounds->soundData.push_back(d);
        }
        if (options_.manager) {
            manager = AddManagerObject();
        }
        scene.EndLoad();

        if (options_.ground) {
            GameObject* g = scene.CreateObject("Ground");
            g->isStatic = true;
            g->transform().SetPosition({0.0f, -0.5f, 0.0f});
            g->AddComponent<BoxCollider>()->size = {400.0f, 1.0f, 400.0f};
        }
    }

    // A manager with the world's settings; its creation step waits for the load under way.
    LootrunManager* AddManagerObject() {
        auto* m = scene().CreateObject("Manager")->AddComponent<LootrunManager>();
        m->levelTime = 60.0f;
        m->playerCashAddDelay = 1.0f;
        m->entityTemplate = TemplateRef{"Member", member};
        m->maxAssignTime = 1.0f;
        m->maxDistance = 4.0f;
        m->liftTime = 0.5f;
        m->carryHeight = 2.0f;
        return m;
    }

    Scene& scene() { return context.scene(); }
    float dt() { return context.time().fixedStep; }

    // A leader object with the test settings, not yet in any roster; human leaders get a joystick.
    CrowdLeader* MakeLeader(const Vec3& position, int startingCount, bool human) {
        GameObject* obj = scene().CreateObject(human ? "Player" : "Rival");
        obj->transform().SetPosition(position);
        GameObject* visual = scene().CreateObject("Body", &obj->transform());
        auto* leader = obj->AddComponent<CrowdLeader>();
        ConfigureLeader(*leader, visual, human);
        leader->startingCount = startingCount;
        return leader;
    }

    // The same settings on a template's leader (the computer leaders the manager instantiates).
    TemplateRef MakeRivalTemplate(int startingCount) {
        auto proto = scene().CreatePrototype("Rival");
        GameObject* visual = scene().CreatePrototypeChild(*proto, "Body");
        auto* leader = proto->AddComponent<CrowdLeader>();
        ConfigureLeader(*leader, visual, false);
        leader->startingCount = startingCount;
        return TemplateRef{"Rival", proto};
    }

    // A leader at position, listed in the manager's leaders and roster and initialised as the
    // manager would, with a colour set of its own.
    CrowdLeader* AddLeader(const Vec3& position, int startingCount, bool human) {
        CrowdLeader* leader = MakeLeader(position, startingCount, human);
        const auto id = static_cast<int32_t>(manager->playerDataList.size());
        PlayerColor colors;
        colors.colorName = "Set" + std::to_string(id);
        colors.playerColor = {1.0f, 0.0f, 0.0f, 1.0f};
        colors.availableUnitColor = {0.0f, 0.0f, static_cast<float>(id + 1) / 10.0f, 1.0f};
        manager->leaders.emplace_back(leader);
        manager->playerDataList.push_back(PlayerData{id, colors, id == 0 ? "YOU" : "CPU", 0.0f});
        leader->InitPlayer(id, colors);
        return leader;
    }

    // A free member standing at position, in no crowd.
    CrowdEntity* AddFreeMember(const Vec3& position) {
        GameObject* obj = scene().Instantiate(TemplateRef{"Member", member});
        obj->transform().SetPosition(position);
        return obj->GetComponent<CrowdEntity>();
    }

    // A prop needing `carriers` carriers, created (and started) at position.
    CarryObject* AddProp(const Vec3& position, int carriers, float gatherRadius = 1.0f, float value = 10.0f) {
        Scene& s = scene();
        s.BeginLoad();
        GameObject* obj = s.CreateObject("Prop");
        obj->transform().SetPosition(position);
        auto* body = obj->AddComponent<RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        obj->AddComponent<BoxCollider>();
        auto* prop = obj->AddComponent<CarryObject>();
        prop->carriersRequired = carriers;
        prop->gatherRadius = gatherRadius;
        prop->value = value;
        s.EndLoad();
        return prop;
    }

    // One frame with the pointer held or not (pressed: it went down this frame) and the stick at axes.
    void Frame(bool held, bool pressed = false, Vec2 axes = {}) {
        Input& input = Input::Of(context);
        input.SetPointer(held, pressed, {270.0f, 480.0f});
        input.SetAxisOverride(axes);
        context.RunFrame();
    }
    void Frames(int count, bool held = false, Vec2 axes = {}) {
        for (int i = 0; i < count; ++i) {
            Frame(held, false, axes);
        }
    }
    // The first touch: starts the level on this frame.
    void Touch() { Frame(true, true); }

    const std::vector<RecordedPlay>& plays() { return Audio::Of(context).recorder()->plays(); }
    size_t PlaysOf(const std::string& clip) {
        size_t n = 0;
        for (const RecordedPlay& p : plays()) {
            n += p.clip == clip ? 1 : 0;
        }
        return n;
    }
    const std::vector<AnalyticsReport>& reports() const { return analytics_->reports(); }

    Context context;
    std::shared_ptr<GameObject> member;
    TemplateRef markerTemplate;
    ObjectPool* pool = nullptr;
    LootrunManager* manager = nullptr;

private:
    static void ConfigureLeader(CrowdLeader& leader, GameObject* visual, bool human) {
        leader.visual = &visual->transform();
        leader.visualRender = visual->AddComponent<Renderer>();
        leader.animCtrl = visual->AddComponent<AnimationController>();
        if (human) {
            leader.joystick = leader.gameObject().AddComponent<FloatingJoystick>();
        }
        leader.moveSpeed = 4.0f;
        leader.maxCrowdSize = 30;
        leader.minDistance = 0.5f;
        leader.maxDistance = 2.0f;
        leader.entityPerRingLimits = {6.0f, 12.0f};
        leader.ringScaleUpLimits = {1.0f, 2.0f};
        leader.crowdSpacingVariance = {0.0f, 0.0f};
        leader.minFollowDistance = 1.0f;
        leader.minDetectRadius = 3.0f;
        leader.maxDetectRadius = 9.0f;
    }

    std::shared_ptr<GameObject> MakeMemberTemplate() {
        auto proto = context.scene().CreatePrototype("Member");
        GameObject* body = context.scene().CreatePrototypeChild(*proto, "Body");
        auto* entity = proto->AddComponent<CrowdEntity>();
        entity->visual = &body->transform();
        entity->render = body->AddComponent<Renderer>();
        entity->animCtrl = body->AddComponent<AnimationController>();
        entity->animSpeedLimits = {0.8f, 1.2f};
        if (options_.memberPhysics) {
            auto* rb = proto->AddComponent<RigidBody>();
            rb->isKinematic = true;
            rb->useGravity = false;
            proto->AddComponent<SphereCollider>()->radius = 0.25f;
        }
        return proto;
    }

    WorldOptions options_;
    RecordingAnalyticsSink* analytics_ = nullptr;
};

}  // namespace lr::test
