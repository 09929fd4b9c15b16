#pragma once
// A small level built in code for the carry, pit, dome and computer-leader tests: a walkable
// ground slab, a match manager with a roster made by hand, crowd-member and leader objects, props,
// pits (throw zone + cash-out volume + anchor) and domes, on the real physics and navigation.
//
// Build between Begin() and End(), so every creation step runs once the fields are set, the way
// a loaded level runs them. Then Bake() the navigation mesh if computer leaders walk, AddPlayer()
// each leader in roster order, and StartLevel().
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_leader.hpp"
#include "carry/carry_object.hpp"
#include "carry/cash_out_trigger.hpp"
#include "carry/throw_trigger.hpp"
#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/animation/animation_controller.hpp"
#include "platform/audio/audio.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/core/context.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/input/input.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_obstacle.hpp"
#include "platform/nav/nav_world.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/particle_effect.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "support/object_pool.hpp"
#include "support/sound_manager.hpp"
#include "ui/main_canvas.hpp"
#include "upgrades/dome_ui.hpp"
#include "upgrades/purchase_zone.hpp"

namespace lr::test {

// Layer indices of the test level.
inline constexpr int kWalkableLayer = 8;
inline constexpr int kThrownLayer = 9;
inline constexpr int kFirstPlayerLayer = 10;  // Player_<set>, then Crowd_<set>, per colour set

struct Pit {
    ThrowTrigger* zone = nullptr;
    CashOutTrigger* cashOut = nullptr;
    Transform* anchor = nullptr;  // the pit's centre; listed in the manager's pitAnchors
};

class TestLevel {
public:
    Context context;  // first: everything below lives in it

    TestLevel() {
        context.layers().SetName(kWalkableLayer, "Walkable");
        context.layers().SetName(kThrownLayer, "ThrownObject");
        for (int i = 0; i < 3; ++i) {
            context.layers().SetName(kFirstPlayerLayer + 2 * i, "Player_" + ColorName(i));
            context.layers().SetName(kFirstPlayerLayer + 2 * i + 1, "Crowd_" + ColorName(i));
        }
        // Thrown props fly over crowds and leaders into the pit.
        for (int layer = kFirstPlayerLayer; layer < kFirstPlayerLayer + 6; ++layer) {
            context.layers().SetCollides(kThrownLayer, layer, false);
        }
    }

    Scene& scene() { return context.scene(); }
    static std::string ColorName(int i) {
        static const char* const names[] = {"Red", "Blue", "Green"};
        return names[i % 3];
    }
    static PlayerColor Colors(int i) {
        return PlayerColor{ColorName(i), {1, 0, 0, 1}, {1, 0.5f, 0.5f, 1}, {0.5f, 0, 0, 1}};
    }

    void Begin() { scene().BeginLoad(); }
    void End() { scene().EndLoad(); }

    // A static walkable slab whose top face is at y = 0, where figures stand.
    GameObject* Ground(const Vec3& centre = {0, 0, 0}, const Vec2& size = {60, 60}) {
        GameObject* g = scene().CreateObject("Ground");
        g->isStatic = true;
        g->SetLayer(kWalkableLayer);
        g->transform().SetPosition({centre.x, -0.5f, centre.z});
        g->AddComponent<BoxCollider>()->size = {size.x, 1.0f, size.y};
        return g;
    }

    // The manager with the test level's economy. Its roster is made by AddPlayer.
    LootrunManager* Manager() {
        GameObject* obj = scene().CreateObject("LootrunManager");
        manager = obj->AddComponent<LootrunManager>();
        LootrunManager& m = *manager;
        m.levelTime = 120.0f;
        m.playerCount = 0;  // the roster is built by hand
        m.playerCashAddDelay = 1.0f;
        m.entityTemplate = MemberTemplate();
        m.carryHeight = 1.0f;
        m.throwHeight = 1.5f;
        m.liftTime = 0.3f;
        m.shrinkTime = 0.5f;
        m.maxAssignTime = 0.5f;
        m.maxDistance = 4.0f;
        m.moveToHoleSpeed = {4.0f, 12.0f};
        m.minBurstSize = 1.0f;
        m.maxBurstSize = 2.0f;
        m.minimumGuyPayout = 3.0f;
        m.maxPayoutLimits = {3.0f, 3.0f};
        m.minimumPricePerGuy = 10.0f;
        m.maxPriceLimits = {10.0f, 10.0f};
        m.pricePerSpeedUnit = 25.0f;
        m.upgradeColors = {{0, 1, 0, 1}, {0, 0, 1, 1}};
        return manager;
    }

    // A crowd member: a small kinematic capsule with a body model and an animation controller.
    TemplateRef MemberTemplate() {
        if (memberTemplate_) {
            return memberTemplate_;
        }
        auto proto = scene().CreatePrototype("CrowdMember");
        auto* body = proto->AddComponent<RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* capsule = proto->AddComponent<CapsuleCollider>();
        capsule->radius = 0.25f;
        capsule->height = 1.0f;
        capsule->center = {0, 0.5f, 0};
        GameObject* model = scene().CreatePrototypeChild(*proto, "Visual");
        auto* entity = proto->AddComponent<CrowdEntity>();
        entity->visual = &model->transform();
        entity->animCtrl = proto->AddComponent<AnimationController>();
        entity->render = model->AddComponent<Renderer>();
        memberTemplate_ = TemplateRef{"CrowdMember", proto};
        return memberTemplate_;
    }

    // Leader parts shared by the human and computer leaders.
    template <typename L>
    L* Leader(const std::string& name, const Vec3& position, int startingCount) {
        GameObject* obj = scene().CreateObject(name);
        obj->transform().SetPosition(position);
        auto* body = obj->AddComponent<RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* capsule = obj->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.6f;
        capsule->center = {0, 0.8f, 0};
        GameObject* model = scene().CreateObject("Visual", &obj->transform());
        L* leader = obj->template AddComponent<L>();
        leader->visual = &model->transform();
        leader->visualRender = model->AddComponent<Renderer>();
        leader->animCtrl = obj->AddComponent<AnimationController>();
        leader->moveSpeed = 5.0f;
        leader->startingCount = startingCount;
        leader->maxCrowdSize = 30;
        leader->minDistance = 0.5f;
        leader->maxDistance = 2.0f;
        leader->minFollowDistance = 1.0f;
        leader->minDetectRadius = 2.0f;
        leader->maxDetectRadius = 4.0f;
        return leader;
    }

    // The human leader, steered by the floating joystick.
    CrowdLeader* HumanLeader(const Vec3& position, int startingCount) {
        CrowdLeader* leader = Leader<CrowdLeader>("Player", position, startingCount);
        leader->joystick = leader->gameObject().AddComponent<FloatingJoystick>();
        if (manager != nullptr) {
            manager->leaders.insert(manager->leaders.begin(), Ref<CrowdLeader>(leader));
        }
        return leader;
    }

    // A computer leader with its navigation agent (disabled until the level starts).
    AILeader* ComputerLeader(const Vec3& position, int startingCount) {
        AILeader* leader = Leader<AILeader>("AI", position, startingCount);
        auto* agent = leader->gameObject().AddComponent<NavMeshAgent>();
        agent->radius = 0.4f;
        agent->enabled = false;
        leader->navAgent = agent;
        leader->sightRadius_AI = 12.0f;
        leader->targetReachThreshold = 0.6f;
        leader->navMeshSearchIncrements = 1.0f;
        leader->pitPriorityLimits = {0.8f, 0.2f};  // loaded leaders head for pits
        if (manager != nullptr) {
            manager->leaders.emplace_back(leader);
        }
        return leader;
    }

    // A standing prop: a kinematic box on the ground that carves the navigation mesh.
    CarryObject* Prop(const Vec3& position, int carriers, float value, float size = 1.0f) {
        GameObject* obj = scene().CreateObject("Prop");
        obj->transform().SetPosition({position.x, size * 0.5f, position.z});
        auto* body = obj->AddComponent<RigidBody>();
        body->isKinematic = true;
        body->useGravity = false;
        body->mass = 2.0f;
        obj->AddComponent<BoxCollider>()->size = {size, size, size};
        auto* obstacle = obj->AddComponent<NavMeshObstacle>();
        obstacle->size = {size, size, size};
        auto* prop = obj->AddComponent<CarryObject>();
        prop->carriersRequired = carriers;
        prop->value = value;
        prop->gatherRadius = size * 0.5f + 0.4f;
        prop->shrinkDelay = 0.2f;
        return prop;
    }

    // A pit at centre: a throw zone around it (zoneHalf wide each way) and a cash-out volume
    // over its middle where thrown props come down.
    Pit MakePit(const Vec3& centre, float zoneHalf = 4.0f) {
        Pit pit;
        GameObject* root = scene().CreateObject("Pit");
        root->transform().SetPosition(centre);
        GameObject* anchor = scene().CreateObject("Anchor", &root->transform());
        anchor->transform().SetPosition({centre.x, 0.0f, centre.z});
        pit.anchor = &anchor->transform();

        GameObject* zoneObj = scene().CreateObject("ThrowZone", &root->transform());
        zoneObj->isStatic = true;
        zoneObj->transform().SetPosition({centre.x, 1.0f, centre.z});
        auto* zoneBox = zoneObj->AddComponent<BoxCollider>();
        zoneBox->size = {2 * zoneHalf, 2.0f, 2 * zoneHalf};
        zoneBox->SetTrigger(true);
        pit.zone = zoneObj->AddComponent<ThrowTrigger>();
        pit.zone->centerPos = pit.anchor;

        GameObject* cashObj = scene().CreateObject("CashOut", &root->transform());
        cashObj->isStatic = true;
        cashObj->transform().SetPosition({centre.x, 0.75f, centre.z});
        auto* cashBox = cashObj->AddComponent<BoxCollider>();
        cashBox->size = {3.0f, 1.5f, 3.0f};
        cashBox->SetTrigger(true);
        pit.cashOut = cashObj->AddComponent<CashOutTrigger>();
        if (manager != nullptr) {
            manager->pitAnchors.emplace_back(pit.anchor);
        }
        return pit;
    }

    // A dome with its shell, ring, anchor and price label.
    PurchaseZone* Dome(const Vec3& position, Upgrade kind, float radius = 2.0f) {
        GameObject* obj = scene().CreateObject("Dome");
        obj->isStatic = true;
        obj->transform().SetPosition(position);
        auto* trigger = obj->AddComponent<CapsuleCollider>();
        trigger->radius = radius;
        trigger->height = 4.0f;
        trigger->center = {0, 1.0f, 0};
        trigger->SetTrigger(true);
        auto* zone = obj->AddComponent<PurchaseZone>();
        zone->upgradeType = kind;
        zone->timerMax = 2.0f;
        zone->fadeTime = 0.4f;
        zone->minDistance = 0.5f;
        zone->maxDistance = 1.0f;
        for (const char* marker : {"GuysMarker", "SpeedMarker"}) {
            zone->zones.emplace_back(scene().CreateObject(marker, &obj->transform()));
        }
        GameObject* domeObj = scene().CreateObject("DomeShell", &obj->transform());
        domeObj->transform().SetLocalScale({3, 3, 3});
        zone->dome = domeObj;
        zone->domeVisual = domeObj->AddComponent<Renderer>();
        zone->domeVisual->SetColor({0.2f, 0.6f, 1.0f, 0.8f});
        zone->timerFill = scene().CreateObject("Ring", &obj->transform())->AddComponent<UiImage>();
        GameObject* anchor = scene().CreateObject("Overhead", &obj->transform());
        anchor->transform().SetLocalPosition({0, 4, 0});
        zone->overheadAnchor = &anchor->transform();
        if (pool == nullptr) {
            // Without a pool the zone takes no label at its start; give it one directly.
            GameObject* label = scene().CreateObject("DomeUI");
            auto* ui = label->AddComponent<DomeUI>();
            ui->cashAmount = label->AddComponent<UiText>();
            zone->domeUi = ui;
        }
        return zone;
    }

    // The object pool with the kinds pits and domes take (cash bursts, buff effects, price
    // labels), and the main canvas the labels go under. Call before Dome().
    ObjectPool* Pool() {
        GameObject* canvas = scene().CreateObject("MainCanvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<MainCanvas>();

        GameObject* obj = scene().CreateObject("ObjectPool");
        pool = obj->AddComponent<ObjectPool>();
        pool->normalObjects.resize(EnumNames<NormalObject>::names.size());
        auto label = scene().CreatePrototype("DomeUI");
        auto* ui = label->AddComponent<DomeUI>();
        ui->cashAmount = label->AddComponent<UiText>();
        pool->normalObjects[static_cast<size_t>(NormalObject::DomeUI)] = TemplateRef{"DomeUI", label};
        for (size_t i = 0; i < EnumNames<ParticleObject>::names.size(); ++i) {
            const std::string name(EnumNames<ParticleObject>::names[i]);
            auto effect = scene().CreatePrototype(name);
            effect->AddComponent<ParticleEffect>()->playOnAwake = false;
            pool->particleObjects.push_back(TemplateRef{name, effect});
        }
        return pool;
    }

    // The sound manager with one record per effect, clip named after the effect.
    SoundManager* Sounds() {
        GameObject* obj = scene().CreateObject("SoundManager");
        auto* sounds = obj->AddComponent<SoundManager>();
        for (size_t i = 0; i < EnumNames<SoundEffect>::names.size(); ++i) {
            SoundData d;
            d.effect = static_cast<SoundEffect>(i);
            d.clip = std::string(EnumNames<SoundEffect>::names[i]);
            sounds->soundData.push_back(d);
        }
        return sounds;
    }
    // How often a clip has been played so far.
    size_t PlayCount(std::string_view clip) {
        NullAudioBackend* rec = Audio::Of(context).recorder();
        size_t n = 0;
        if (rec != nullptr) {
            for (const RecordedPlay& p : rec->plays()) {
                n += p.clip == clip ? 1 : 0;
            }
        }
        return n;
    }

    // The roster entry and initialisation the manager gives a leader (after End()).
    void AddPlayer(CrowdLeader* leader, int id) {
        leader->InitPlayer(id, Colors(id));
        auto& roster = manager->playerDataList;
        if (roster.size() <= static_cast<size_t>(id)) {
            roster.resize(static_cast<size_t>(id) + 1);
        }
        roster[static_cast<size_t>(id)] = PlayerData{id, Colors(id), id == 0 ? "YOU" : "AI", 0.0f};
    }

    // Bakes the navigation mesh from the static boxes of the level.
    bool Bake() { return NavWorld::Of(context).BakeFromScene(); }

    // One frame first, as between a level's creation and the first touch: starting crowds join.
    void StartLevel() {
        context.RunFrame();
        LootrunManager::gameStart(context).Invoke();
    }

    // Banked cash of a player, straight from the roster.
    float Cash(int id) const { return manager->playerDataList.at(static_cast<size_t>(id)).cashCount; }
    void SetCash(int id, float cash) { manager->playerDataList.at(static_cast<size_t>(id)).cashCount = cash; }

    // Runs frames until pred holds or seconds of game time pass; true when it held.
    template <typename Pred>
    bool RunUntil(float seconds, Pred pred) {
        const auto frames = static_cast<uint64_t>(seconds / context.time().fixedStep) + 1;
        for (uint64_t i = 0; i < frames; ++i) {
            if (pred()) {
                return true;
            }
            context.RunFrame();
        }
        return pred();
    }
    void RunSeconds(float seconds) {
        context.RunFrames(static_cast<uint64_t>(seconds / context.time().fixedStep + 0.5f));
    }

    LootrunManager* manager = nullptr;
    ObjectPool* pool = nullptr;

private:
    TemplateRef memberTemplate_;
};

}  // namespace lr::test
