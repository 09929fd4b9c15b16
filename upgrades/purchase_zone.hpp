#pragma once
// A dome in the city with a group of crowd members waiting inside. The first leader in range who
// has the price in banked cash buys it: the price is charged, the members join the buyer, the
// shell fades out and grows, and the dome recharges. Once charged, and with nobody standing in
// it, it comes back with a fresh price and a fresh group.
//
// States: Armed (active; buyable) -> Recharging (timer filling) -> Armed ...
#include <cstdint>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "support/tween_id.hpp"
#include "upgrades/upgrade.hpp"

namespace lr {

class CrowdEntity;
class CrowdLeader;
class DomeUI;
class GameObject;
class Renderer;
class Transform;
class UiImage;

class PurchaseZone final : public Component {
    LR_COMPONENT(PurchaseZone)
public:
    void VisitFields(FieldVisitor& v) override;
    // Creation: full timer, the marker of this kind, the shell's authored look.
    void Awake() override;
    // Ring colour, the price label from the pool, then the first arming.
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Price of the whole dome.
    float MyPrice() const;
    // The first leader in range whose banked cash covers the price, if any.
    bool CanUse(CrowdLeader*& unlocker) const;
    // Arms the dome: fresh price and payout, label, shell pop-in, waiting members.
    void UpdatePurchaseZone();
    // Sells the dome to buyer.
    void UnlockDome(CrowdLeader& buyer);
    // The shell after a purchase at fade progress t: fading out while it grows to twice its size.
    void FadeStep(float t);
    // A leader's collider came into / left the zone (the trigger hooks, by scene object).
    void LeaderEntered(GameObject& obj);
    void LeaderLeft(GameObject& obj);

    float timePercent() const { return timer / timerMax; }

    // ---- Fields, in declaration order ----
    Upgrade upgradeType = Upgrade::Guys;
    float timerMax = 10.0f;
    float pricePerGuy = 0.0f;
    int32_t payOutAmount = 0;
    float timer = 0.0f;
    bool active = false;
    std::vector<Ref<CrowdLeader>> inRange;
    std::vector<Ref<GameObject>> zones;  // one marker per Upgrade kind, by the kind's value
    Ref<UiImage> timerFill;
    Ref<DomeUI> domeUi;
    std::vector<Ref<CrowdEntity>> availableGuys;
    float minDistance = 1.0f;
    float maxDistance = 2.0f;
    Ref<GameObject> dome;
    Ref<Renderer> domeVisual;
    float fadeTime = 1.0f;
    Ref<Transform> overheadAnchor;
    Vec3 originalDomeScale{1.0f, 1.0f, 1.0f};
    Color originalColor{1.0f, 1.0f, 1.0f, 1.0f};

private:
    void SpawnWaitingMembers();
    // How far the zone reaches round its centre (its trigger's radius), where the ring is drawn.
    float RingRadius(const UiImage& ring) const;
    TweenID shellTween_;  // the shell's pop-in or fade: a new one replaces the old
};

}  // namespace lr
