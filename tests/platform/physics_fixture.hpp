/*
 * Builds a scene that tests fill with bodies and step by whole frames. Each shape helper goes
 * through Make, which places the object and gives it a rigid body unless it is static, and then
 * adds and sizes the collider. Recorders attached with Record write to the scene's one journal,
 * which tests read directly or through Count. Notifications arrive while frames run, so call
 * Record before the Steps whose events matter.
 */
#pragma once
// A small physics scene for the engine tests: a context, its world, and helpers that build
// boxes, spheres and capsules, and a component that records trigger notifications.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"

namespace lr::test {

// Writes "enter:<other>" / "exit:<other>" lines into a shared journal.
class TriggerRecorder final : public Component {
    LR_COMPONENT(TriggerRecorder)
public:
    // Borrowed, not owned; while it is null, notifications are dropped.
    std::vector<std::string>* journal = nullptr;
    void OnTriggerEnter(Collider& other) override { Log("enter", other); }
    void OnTriggerExit(Collider& other) override { Log("exit", other); }

private:
    // The line begins with the recorder's own object, as in "Zone enter:Body", so several
    // recorders can share a journal.
    void Log(const char* what, Collider& other) {
        if (journal != nullptr) {
            journal->push_back(gameObject().name + " " + what + ":" + other.gameObject().name);
        }
    }
};

enum class BodyKind { Static, Kinematic, Dynamic };

struct PhysicsScene {
    Context context;
    // Declared after the context because it is initialized from it.
    PhysicsWorld& world = PhysicsWorld::Of(context);
    std::vector<std::string> journal;

    GameObject* Make(const std::string& name, const Vec3& position, BodyKind kind) {
        GameObject* obj = context.scene().CreateObject(name);
        obj->transform().SetPosition(position);
        // A static object is one with a collider and no rigid body.
        if (kind != BodyKind::Static) {
            RigidBody* rb = obj->AddComponent<RigidBody>();
            rb->isKinematic = kind == BodyKind::Kinematic;
        }
        return obj;
    }
    GameObject* Box(const std::string& name, const Vec3& position, const Vec3& size, BodyKind kind,
                    bool trigger = false) {
        GameObject* obj = Make(name, position, kind);
        auto* box = obj->AddComponent<BoxCollider>();
        box->size = size;
        box->SetTrigger(trigger);
        return obj;
    }
    GameObject* Sphere(const std::string& name, const Vec3& position, float radius, BodyKind kind,
                       bool trigger = false) {
        GameObject* obj = Make(name, position, kind);
        auto* sphere = obj->AddComponent<SphereCollider>();
        sphere->radius = radius;
        sphere->SetTrigger(trigger);
        return obj;
    }
    // The level's floor: a static 40 x 1 x 40 box whose top is at y = 0.
    GameObject* Ground() { return Box("Ground", {0, -0.5f, 0}, {40, 1, 40}, BodyKind::Static); }
    // Recorders keep the journal's address, so the scene must stay where it is once one is
    // attached.
    void Record(GameObject* obj) { obj->AddComponent<TriggerRecorder>()->journal = &journal; }
    void Steps(int n) { context.RunFrames(static_cast<uint64_t>(n)); }
    // Counts whole-line matches, so the text must include the recording object's name.
    size_t Count(const std::string& line) const {
        size_t n = 0;
        for (const auto& l : journal) {
            n += l == line ? 1 : 0;
        }
        return n;
    }
};

}  // namespace lr::test
