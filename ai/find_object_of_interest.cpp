// A computer leader's choice of what to head for: a pit by chance (more likely the more of its
// members are free), else the best-scoring prop or dome it can see, else a random prop anywhere.
// Places the leader has just given up are left out.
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
    return c.waitingForCarriers() && !c.ClaimedByAnother(&leader) &&
           c.missingCarriers() <= leader.crowdCount();
}

// An armed dome this leader can pay for from banked cash.
bool IsAffordableFor(const PurchaseZone& z, const AILeader& leader) {
    return z.MyPrice() <= LootrunManager::GetPlayerCash(leader.context(), leader.playerID) && z.active;
}

}  // namespace

GameObject* AILeader::BestSeenCandidate() {
    PhysicsWorld& physics = PhysicsWorld::Of(context());
    RaycastHit ground;
    if (!physics.Raycast(transform().position(), {0.0f, -1.0f, 0.0f}, kUnlimited, ground)) {
        return nullptr;  // no ground below: nothing is seen
    }
    physics.OverlapSphere(ground.point, sightRadius_AI, physics.DefaultRaycastLayers(), overlap_);
    // One pass over what is seen: each object's parts are looked up once and its score is
    // worked out as soon as it qualifies. An object met again (a second collider) scores the same
    // and so never replaces itself.
    GameObject* best = nullptr;
    float bestScore = 0.0f;
    for (const Collider* col : overlap_) {
        GameObject& obj = col->gameObject();
        const CarryObject* c = obj.GetComponent<CarryObject>();
        const PurchaseZone* z = obj.GetComponent<PurchaseZone>();
        const bool liftable = c != nullptr && IsLiftableFor(*c, *this);
        const bool affordable = z != nullptr && IsAffordableFor(*z, *this);
        if ((!liftable && !affordable) || HasGivenUp(&obj)) {
            continue;
        }
        const float dist = Distance(ground.point, obj.transform().position());
        const float k = 1.0f - Clamp01(dist / sightRadius_AI);
        // A dome's score stands whenever the object has one, even next to a liftable prop.
        float score = 0.0f;
        if (c != nullptr) {
            score = k * LootrunManager::ObjectValueWeight(c->value);
        }
        if (z != nullptr) {
            score = z->upgradeType == Upgrade::Speed
                        ? k * LootrunManager::SpeedZoneWeight(context(), moveSpeed)
                        : (0.5f + 0.5f * k) * LootrunManager::GuyZoneWeight(context(), trueCount);
        }
        // Strictly better only: ties keep the earlier candidate, and a score of 0 never wins.
        if (score > bestScore) {
            bestScore = score;
            best = &obj;
        }
    }
    return best;
}

Transform* AILeader::ClosestOpenPit() const {
    return LootrunManager::ClosestPitWhere(context(), transform().position(), [this](const Transform& pit) {
        return !HasGivenUp(&pit.gameObject());
    });
}

GameObject* AILeader::FindObjectOfInterest() {
    DropExpiredGiveUps();
    GameObject* choice = nullptr;
    bool pitTest = false;
    if (!ignorePit) {
        const float v = context().random().Value();
        if (v < pitPriority()) {
            pitTest = true;
            if (Transform* pit = ClosestOpenPit()) {
                choice = &pit->gameObject();
            }
        }
    }
    if (!pitTest) {
        choice = BestSeenCandidate();
    }
    if (choice != nullptr) {
        if (CarryObject* c = choice->GetComponent<CarryObject>()) {
            c->NoteInterest(*this);
        }
        return choice;
    }
    // A random prop given up a moment ago is no better: wander instead.
    RegisteredProp* fallback = LootrunManager::GetRandomObject(context());
    return fallback != nullptr && !HasGivenUp(&fallback->gameObject()) ? &fallback->gameObject() : nullptr;
}

}  // namespace lr
