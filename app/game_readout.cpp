/*
 * Gathers what a front end shows from the running game, without changing it. The free functions
 * look up the human leader's joystick and match a widget to a player, and SoundClipWatch hands out
 * clip names once per sound manager. MarkReader keeps references to a level's props, domes and
 * pits and turns them into fresh marks at each Read. Its cache is tied to the human leader: a
 * different leader triggers a new search. Since cached objects can go away or be switched off in
 * between, each is checked again before it is used.
 */
#include "app/game_readout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "carry/carry_object.hpp"
#include "carry/throw_trigger.hpp"
#include "city/city_edge.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/transform.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/render/renderer.hpp"
#include "platform/ui/ui_text.hpp"
#include "support/sound_manager.hpp"
#include "ui/scoreboard_element.hpp"
#include "upgrades/purchase_zone.hpp"

namespace lr::app {

const FloatingJoystick* HumanJoystick(Context& context) {
    const CrowdLeader* human = CrowdLeader::Human(context);
    return human != nullptr ? human->joystick.Get() : nullptr;
}

float HumanJoystickRadius(Context& context) {
    const FloatingJoystick* joystick = HumanJoystick(context);
    return joystick != nullptr ? joystick->radius : 100.0f;
}

int PlayerOfScoreboardRow(const GameObject* widget) {
    const LootrunManager* manager = widget != nullptr ? LootrunManager::instance(widget->context()) : nullptr;
    if (widget == nullptr || manager == nullptr) {
        return -1;
    }
    // Starts at the widget itself and climbs, so a click on a nested icon or label still finds its
    // row.
    for (const Transform* t = &widget->transform(); t != nullptr; t = t->parent()) {
        const ScoreboardElement* row = t->gameObject().GetComponent<ScoreboardElement>();
        if (row == nullptr) {
            continue;
        }
        const UiText* name = row->nameDisplay.Get();
        for (const PlayerData& p : manager->playerDataList) {
            if (name != nullptr && name->text == p.name) {
                return p.id;
            }
        }
        // The nearest row settles the answer; rows further up are not tried when its name matches
        // nobody.
        return -1;
    }
    return -1;
}

std::vector<std::string> SoundClipWatch::TakeNew(Context& context) {
    SoundManager* manager = SoundManager::instance(context);
    // Without a manager nothing is remembered, so the names are still handed out once one appears.
    if (manager == nullptr || seen_.Get() == manager) {
        return {};
    }
    seen_ = manager;
    std::vector<std::string> names;
    names.reserve(manager->soundData.size());
    for (const SoundData& record : manager->soundData) {
        names.push_back(record.clip);
    }
    return names;
}

void MarkReader::FindLandmarks(Context& context) {
    props_.clear();
    domes_.clear();
    pits_.clear();
    // The checks are independent, so an object carrying several of these components lands in
    // several lists.
    context.scene().ForEachObject([&](GameObject& obj) {
        if (CarryObject* prop = obj.GetComponent<CarryObject>()) {
            props_.emplace_back(prop);
        }
        if (PurchaseZone* dome = obj.GetComponent<PurchaseZone>()) {
            domes_.emplace_back(dome);
        }
        if (ThrowTrigger* pit = obj.GetComponent<ThrowTrigger>()) {
            pits_.emplace_back(pit);
        }
    });
}

void MarkReader::Read(Context& context, WorldMarks& out) {
    // Cleared before the leader check, so without a human leader the caller gets empty marks and
    // not those of the last frame.
    out.Clear();
    CrowdLeader* human = CrowdLeader::Human(context);
    if (human == nullptr) {
        return;
    }
    // An object added later under the same leader stays out of the lists until the leader changes.
    if (landmarksFor_ != human) {
        landmarksFor_ = human;
        FindLandmarks(context);
    }
    for (const Ref<CarryObject>& ref : props_) {
        const CarryObject* prop = ref.Get();
        // Only props still standing in the city: carried and thrown ones have found their owner.
        if (prop == nullptr || !prop->gameObject().activeInHierarchy() || prop->beingCarried() ||
            prop->movingToHole() || prop->throwingObject() || prop->cashedOut || prop->beingLifted() ||
            std::abs(prop->transform().position().y - prop->originalY) > 0.3f) {
            continue;  // an airborne prop is on its way into a pit
        }
        PropMark m;
        m.value = prop->value;
        // At least one carrier is shown as needed, even if the prop asks for less than 1.
        m.needed = std::max(1, static_cast<int>(prop->carriersRequired));
        m.arrived = static_cast<int>(std::count(prop->CheckedIn.begin(), prop->CheckedIn.end(), true));
        // Above the prop's top: its visual's height, or a default for a prop drawn some other way.
        float height = 1.0f;
        if (const Renderer* r = prop->gameObject().GetComponentInChildren<Renderer>()) {
            // The visual's centre above the prop's position plus half its scaled height. A centre
            // 0.5 up with a size of 1 at scale 1 gives 1.0, and the mark then sits 0.35 higher, at
            // 1.35. The absolute value allows for a mirrored scale.
            height = r->transform().position().y - prop->transform().position().y +
                     std::abs(r->size.y * r->transform().lossyScale().y) * 0.5f;
        }
        m.top = prop->transform().position() + Vec3{0.0f, height + 0.35f, 0.0f};
        out.props.push_back(m);
    }
    for (const Ref<PurchaseZone>& ref : domes_) {
        const PurchaseZone* zone = ref.Get();
        if (zone == nullptr || !zone->active || !zone->gameObject().activeInHierarchy()) {
            continue;
        }
        DomeMark m;
        // Upgrades other than Speed are all shown as Crowd.
        m.good = zone->upgradeType == Upgrade::Speed ? DomeGood::Speed : DomeGood::Crowd;
        m.members = zone->payOutAmount;
        m.color = LootrunManager::UpgradeColor(context, zone->upgradeType);
        float crown = 2.2f;
        if (const Renderer* shell = zone->domeVisual.Get()) {
            // Half the shell's scaled height plus a gap of 0.3, measured from the zone's position:
            // a height of 4 puts the mark at 2.3. Without a shell the default of 2.2 is used.
            crown = std::abs(shell->size.y * shell->transform().lossyScale().y) * 0.5f + 0.3f;
        }
        m.top = zone->transform().position() + Vec3{0.0f, crown, 0.0f};
        out.domes.push_back(m);
    }
    const Vec3 at = human->transform().position();
    // Set only past the leader check above, so the other "you" fields are filled whenever this is
    // true.
    out.hasYou = true;
    out.you = at;
    out.youRadius = 0.75f;
    out.youHead = at + Vec3{0.0f, 2.3f, 0.0f};
    out.youColor = human->playerColor.playerColor;
    Vec3 cityCentre{};
    Vec2 cityExtent{};
    // Being outside wins over carrying something, so pits are considered only inside the city or
    // where no city edge is found. A leader inside with empty hands gets no pointer target here.
    if (CityEdge::Find(context, cityCentre, cityExtent) && !CityEdge::Inside(context, at)) {
        // Lost outside the city: the way back first.
        out.pointer = PointerGoal::City;
        out.pointerTarget = cityCentre;
    } else if (!human->carriedObjects.empty()) {
        // Picks the pit with the smallest HorizontalDistance to its target point; on a tie the
        // earlier one stays. If no pit is active, the pointer stays as Clear left it.
        float best = std::numeric_limits<float>::infinity();
        for (const Ref<ThrowTrigger>& ref : pits_) {
            const ThrowTrigger* pit = ref.Get();
            if (pit == nullptr || !pit->gameObject().activeInHierarchy()) {
                continue;
            }
            const Vec3 p = pit->TargetPoint();
            const float d = HorizontalDistance(at, p);
            if (d < best) {
                best = d;
                out.pointer = PointerGoal::Pit;
                out.pointerTarget = p;
            }
        }
    }
}

}  // namespace lr::app
