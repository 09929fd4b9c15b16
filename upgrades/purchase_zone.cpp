/*
 * Runs one purchase dome as a cycle of arming, sale and recharge, stepped once per Update. Arming
 * fixes the price and payout and fills availableGuys with spawned members; a sale hands that list
 * to the buyer, empties it and restarts the timer. The trigger callbacks only keep inRange up to
 * date, and Update decides from that list and the active flag whether to sell, wait or charge.
 * Awake has to record the shell's colour and scale before Start arms the dome, because arming and
 * fading overwrite both.
 */
#include "upgrades/purchase_zone.hpp"

#include <algorithm>
#include <cmath>

#include "crowd/crowd_entity.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/render/render_world.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/ui_image.hpp"
#include "support/match_trace.hpp"
#include "support/object_pool.hpp"
#include "support/sound_manager.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_phase.hpp"
#include "ui/main_canvas.hpp"
#include "upgrades/dome_ui.hpp"

namespace lr {

void PurchaseZone::VisitFields(FieldVisitor& v) {
    Visit(v, "upgradeType", upgradeType);
    // Update and timePercent divide by timerMax, so zero must stay out.
    Visit(v, "timerMax", timerMax, Positive());
    Visit(v, "zones", zones);
    Visit(v, "timerFill", timerFill);
    Visit(v, "minDistance", minDistance, InRange(0.0, 1e6));
    Visit(v, "maxDistance", maxDistance, InRange(0.0, 1e6));
    Visit(v, "dome", dome);
    Visit(v, "domeVisual", domeVisual);
    Visit(v, "fadeTime", fadeTime, InRange(0.0, 1e6));
    Visit(v, "overheadAnchor", overheadAnchor);
}

void PurchaseZone::Awake() {
    // The timer counts up, from 0 at a sale to timerMax when charged.
    timer = timerMax;
    const auto kind = static_cast<size_t>(upgradeType);
    for (size_t i = 0; i < zones.size(); ++i) {
        if (GameObject* marker = zones[i].Get()) {
            // The enum value is the index: for Speed, zones[1] is switched on and zones[0] off.
            marker->SetActive(i == kind);
        }
    }
    if (Renderer* shell = domeVisual.Get()) {
        originalColor = shell->color();
        originalDomeScale = shell->transform().localScale();
    }
}

float PurchaseZone::RingRadius(const UiImage& ring) const {
    // A mirrored object has a negative scale, and abs keeps the radius positive. Only x is read,
    // so x stands for the scale on all axes.
    const float scale = std::abs(transform().lossyScale().x);
    if (const auto* sphere = gameObject().GetComponent<SphereCollider>()) {
        return sphere->radius * scale;
    }
    if (const auto* capsule = gameObject().GetComponent<CapsuleCollider>()) {
        return capsule->radius * scale;
    }
    // The factor is one half times 0.01: a ring 400 units across gives a radius of 2.
    return std::max(ring.size.x, ring.size.y) * 0.005f;  // canvas units taken as centimetres
}

void PurchaseZone::Start() {
    if (UiImage* ring = timerFill.Get()) {
        Color c = LootrunManager::UpgradeColor(context(), upgradeType);
        c.a = 0.5f;
        ring->color = c;
        // The ring lies on the ground and marks how far the zone reaches.
        RenderWorld::Of(context()).Tag(ring->gameObject(), RenderTag::GroundRing, RingRadius(*ring));
    }
    // Room for the largest payout the economy can give, so no refill grows the list in play, and
    // for every leader in range at once.
    if (const LootrunManager* m = LootrunManager::instance(context())) {
        inRange.reserve(m->playerDataList.size());
        const float most = std::max({m->minimumGuyPayout, m->maxPayoutLimits.x, m->maxPayoutLimits.y});
        // The bounds are tested before the cast, since converting a negative or oversized float to
        // size_t is undefined. A largest payout of 40 reserves 41 places.
        if (most > 0.0f && most < 1e6f) {
            availableGuys.reserve(static_cast<size_t>(most) + 1);
        }
    }
    if (GameObject* label = ObjectPool::GetNormalObject(context(), NormalObject::DomeUI)) {
        MainCanvas* canvas = nullptr;
        context().scene().ForEachObject([&canvas](GameObject& obj) {
            // The callback cannot end the walk, so the null test is what keeps the first canvas
            // found.
            if (canvas == nullptr) {
                canvas = obj.GetComponent<MainCanvas>();
            }
        });
        if (canvas != nullptr) {
            label->transform().SetParent(&canvas->transform(), false);
        }
        domeUi = label->GetComponent<DomeUI>();
    }
    // Arming comes last so that domeUi is already set and the label gets its first price.
    UpdatePurchaseZone();
}

// For Guys, a price of 5 each and a payout of 12 make 60. The Speed price is asked for again on
// each call, with the payout fixed at arming.
float PurchaseZone::MyPrice() const {
    if (upgradeType == Upgrade::Speed) {
        return LootrunManager::SpeedPrice(context(), payOutAmount);
    }
    return pricePerGuy * static_cast<float>(payOutAmount);
}

bool PurchaseZone::CanUse(CrowdLeader*& unlocker) const {
    unlocker = nullptr;
    const float price = MyPrice();
    for (const Ref<CrowdLeader>& ref : inRange) {
        CrowdLeader* leader = ref.Get();
        // Exact cash is enough: 60 buys at a price of 60. inRange is in order of entry, so the
        // earliest leader who can pay wins.
        if (leader != nullptr && LootrunManager::GetPlayerCash(context(), leader->playerID) >= price) {
            unlocker = leader;
            return true;
        }
    }
    return false;
}

void PurchaseZone::Update() {
    // A leader destroyed while standing inside never sends its exit; it must not hold the dome.
    std::erase_if(inRange, [](const Ref<CrowdLeader>& r) { return !r; });
    if (active) {
        if (inRange.empty()) {
            return;
        }
        CrowdLeader* buyer = nullptr;
        // Tested on every update, not just on entry, so a leader who walks in short of cash can
        // still buy once the money arrives.
        if (CanUse(buyer)) {
            UnlockDome(*buyer);
        }
        return;
    }
    if (UiImage* ring = timerFill.Get()) {
        ring->SetFillAmount(timer / timerMax);
    }
    // Clamping holds a full timer while someone lingers, the last buyer included, so the dome
    // returns on the first update that finds the zone empty.
    timer = std::min(timer + context().time().deltaTime, timerMax);
    // While a leader stands in the zone the charged dome stays away.
    if (timer >= timerMax && inRange.empty()) {
        UpdatePurchaseZone();
    }
}

void PurchaseZone::UpdatePurchaseZone() {
    active = true;
    if (UiImage* ring = timerFill.Get()) {
        ring->SetFillAmount(1.0f);
    }
    // Both values must be set before the label is refreshed and the members are spawned, as
    // MyPrice and the spawn loop read them.
    pricePerGuy = LootrunManager::GuyPrice(context());
    payOutAmount = LootrunManager::GuyPayoutAmount(context());
    if (DomeUI* label = domeUi.Get()) {
        label->UpdateDomeUI(this);
    }
    if (GameObject* d = dome.Get()) {
        d->SetActive(true);
    }
    if (Renderer* shell = domeVisual.Get()) {
        // The last fade leaves the shell transparent and enlarged, so colour and scale are both
        // reset before it grows back, in half of fadeTime.
        shell->SetColor(originalColor);
        shell->transform().SetLocalScale({});
        setTweenId(context().tweens().Scale(shell->gameObject(), originalDomeScale, fadeTime * 0.5f),
                   shellTween_);
    }
    SpawnWaitingMembers();
}

void PurchaseZone::SpawnWaitingMembers() {
    Random& random = context().random();
    const Vec3 centre = transform().position();
    for (int32_t i = 0; i < payOutAmount; ++i) {
        GameObject* spawned = LootrunManager::SpawnEntity(context());
        CrowdEntity* member = spawned != nullptr ? spawned->GetComponent<CrowdEntity>() : nullptr;
        // Both random draws happen before the null check, so each pass uses the same number of
        // draws whether or not a member was spawned.
        const Vec2 u = random.InsideUnitCircle();
        const float r = random.Value();
        if (member == nullptr) {
            continue;  // no manager or no member template: the dome stands empty
        }
        const Vec3 dir = Normalized({u.x, 0.0f, u.y});
        // The circle point gives only the direction; the distance is drawn separately. With limits
        // 1 and 2, r = 0.25 puts the member 1.25 from the centre, at its own height.
        const float d = minDistance + (maxDistance - minDistance) * r;
        const Vec3 own = member->transform().position();
        member->MoveTo({centre.x + dir.x * d, own.y, centre.z + dir.z * d});
        member->payWall = true;
        availableGuys.emplace_back(member);
        if (GameObject* buff = ObjectPool::GetParticleObject(context(), ParticleObject::BuffEffect_yellow)) {
            buff->transform().SetPosition(member->transform().position());
        }
    }
}

// Does not check the buyer's cash; Update calls it only with a leader that CanUse has accepted.
void PurchaseZone::UnlockDome(CrowdLeader& buyer) {
    // Storing the fade in shellTween_ replaces a pop-in that may still be running, so the two
    // don't both drive the scale.
    setTweenId(RunPhase(*this, fadeTime, &PurchaseZone::FadeStep), shellTween_);
    timer = 0.0f;
    if (GameObject* d = dome.Get()) {
        d->SetActive(false);
    }
    const float price = MyPrice();
    LootrunManager::AddCashValue(context(), -price, buyer.playerID);
    for (const Ref<CrowdEntity>& member : availableGuys) {
        if (CrowdEntity* m = member.Get()) {
            m->ClaimGuy(&buyer);
        }
    }
    if (buyer.playerID == 0) {
        SoundManager::PlaySound(context(), SoundEffect::BubbleBreak);
    }
    if (DomeUI* label = domeUi.Get()) {
        label->PopOut();
    }
    MatchTrace& trace = MatchTrace::Of(context());
    trace.Tally(buyer.playerID).domesBought += 1;
    trace.Event("domeBought", {{"player", buyer.playerID},
                               {"price", price},
                               {"members", static_cast<int>(availableGuys.size())},
                               {"kind", upgradeType == Upgrade::Speed ? "Speed" : "Guys"}});
    active = false;
    // Cleared only now because the trace event above reads the list's size.
    availableGuys.clear();
}

void PurchaseZone::FadeStep(float t) {
    Renderer* shell = domeVisual.Get();
    if (shell == nullptr) {
        return;
    }
    const float c = Clamp01(t);
    // Colour and scale are worked out from the recorded originals, not the current values, so
    // steps never accumulate: t = 0.5 gives half the alpha and 1.5 times the scale.
    shell->SetColor({originalColor.r, originalColor.g, originalColor.b, (1.0f - c) * originalColor.a});
    shell->transform().SetLocalScale(originalDomeScale * (1.0f + c));
}

void PurchaseZone::LeaderEntered(GameObject& obj) {
    CrowdLeader* leader = obj.GetComponent<CrowdLeader>();
    // A leader is listed once however often it enters, so a single exit removes it.
    if (leader != nullptr && std::find(inRange.begin(), inRange.end(), leader) == inRange.end()) {
        inRange.emplace_back(leader);
    }
}

void PurchaseZone::LeaderLeft(GameObject& obj) {
    CrowdLeader* leader = obj.GetComponent<CrowdLeader>();
    if (leader == nullptr) {
        return;
    }
    const auto it = std::find(inRange.begin(), inRange.end(), leader);
    if (it != inRange.end()) {
        // Erasing keeps the others in order of entry, which CanUse relies on.
        inRange.erase(it);
    }
}

void PurchaseZone::OnTriggerEnter(Collider& other) {
    LeaderEntered(other.gameObject());
}

void PurchaseZone::OnTriggerExit(Collider& other) {
    LeaderLeft(other.gameObject());
}

}  // namespace lr
