// The manager's economy: carrying settings, dome prices and sizes, the computer players' weights,
// the registry of free carry objects with its statistics, and the cash entry point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "match/economy.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/transform.hpp"
#include "support/match_trace.hpp"

namespace lr {

namespace {

// Every static operation answers the same way without a live manager: `none`, with nothing drawn
// and nothing changed. Otherwise it is `fn` of the manager.
template <typename R, typename Fn>
R Answer(Context& c, R none, Fn&& fn) {
    // The lookup is repeated on each call, so a manager destroyed between two calls simply turns
    // the answer into `none`.
    const LootrunManager* m = LootrunManager::instance(c);
    return m != nullptr ? fn(*m) : none;
}

// A setting of the live manager; with no manager, the setting's zero value.
template <typename T>
T Setting(Context& c, T LootrunManager::*field) {
    return Answer(c, T{}, [field](const LootrunManager& m) { return m.*field; });
}

// The average of one number over the live leaders; 0 without any.
template <typename Fn>
float LeaderAverage(Context& c, Fn&& number) {
    return Answer(c, 0.0f, [&number](const LootrunManager& m) {
        float sum = 0.0f;
        int count = 0;
        for (const auto& leader : m.leaders) {
            // A reference whose leader is gone adds to neither the sum nor the count: crowds of 10
            // and 20 beside a dead reference average 15, not 10.
            if (const RosterLeader* l = leader.Get()) {
                sum += number(*l);
                ++count;
            }
        }
        // The test keeps an empty roster from dividing zero by zero, which would spread NaN into
        // the zone weights.
        return count > 0 ? sum / static_cast<float>(count) : 0.0f;
    });
}

}  // namespace

float LootrunManager::CarryHeight(Context& c) {
    return Setting(c, &LootrunManager::carryHeight);
}

float LootrunManager::ThrowHeight(Context& c) {
    return Setting(c, &LootrunManager::throwHeight);
}

float LootrunManager::LiftTime(Context& c) {
    return Setting(c, &LootrunManager::liftTime);
}

float LootrunManager::ShrinkTime(Context& c) {
    return Setting(c, &LootrunManager::shrinkTime);
}

LayerBits LootrunManager::ThrownObjectLayer(Context& c) {
    return Setting(c, &LootrunManager::thrownObjectLayer);
}

Vec2 LootrunManager::MoveToHoleSpeed(Context& c) {
    return Setting(c, &LootrunManager::moveToHoleSpeed);
}

float LootrunManager::SpeedPerUnit(Context& c) {
    return Setting(c, &LootrunManager::speedPerUnit);
}

float LootrunManager::AssignTime(Context& c, float distance) {
    return Answer(c, 0.0f, [distance](const LootrunManager& m) {
        // With maxAssignTime 2 and maxDistance 10, a distance of 5 gives 1 and a distance of 30
        // gives 2.
        return economy::AssignTime(m.maxAssignTime, m.maxDistance, distance);
    });
}

float LootrunManager::GuyPrice(Context& c) {
    return Answer(c, 0.0f, [&c](const LootrunManager& m) {
        // The ceiling follows the level clock. With a minimum of 10 and limits (20, 40), halfway
        // through the level the top is 30, and a draw of 0.5 gives a price of 20.
        return economy::DomeFigure(m.minimumPricePerGuy, m.maxPriceLimits, timePercent(c),
                                   c.random().Value());
    });
}

int LootrunManager::GuyPayoutAmount(Context& c) {
    return Answer(c, 0, [&c](const LootrunManager& m) {
        // DomeFigure has already rounded to a whole number, so the cast changes the type without
        // cutting off a fraction.
        return static_cast<int>(
            economy::DomeFigure(m.minimumGuyPayout, m.maxPayoutLimits, timePercent(c), c.random().Value()));
    });
}

float LootrunManager::SpeedPrice(Context& c, int points) {
    return Answer(c, 0.0f, [points](const LootrunManager& m) {
        return m.pricePerSpeedUnit * static_cast<float>(points);
    });
}

Color LootrunManager::UpgradeColor(Context& c, Upgrade type) {
    // A negative enum value turns into a huge index here, so the single upper bound check below
    // catches it too and the default colour is returned.
    const auto index = static_cast<size_t>(type);
    return Answer(c, Color{}, [index](const LootrunManager& m) {
        return index < m.upgradeColors.size() ? m.upgradeColors[index] : Color{};
    });
}

float LootrunManager::ObjectValueWeight(float /*value*/) {
    return 1.0f;
}

float LootrunManager::AverageCrowdSize(Context& c) {
    return LeaderAverage(c, [](const RosterLeader& l) { return static_cast<float>(l.crowdCount()); });
}

float LootrunManager::AverageSpeed(Context& c) {
    return LeaderAverage(c, [](const RosterLeader& l) { return l.speed(); });
}

// The average includes the asking leader when it is on the roster. At an average of 10, a crowd of
// 6 weighs 1 and a crowd of exactly 10 weighs 0.5. With no manager the average is 0, so a count of
// zero or more weighs 0.5.
float LootrunManager::GuyZoneWeight(Context& c, float trueCount) {
    return economy::GuyZoneWeight(AverageCrowdSize(c), trueCount);
}

float LootrunManager::SpeedZoneWeight(Context& c, float speed) {
    return economy::SpeedZoneWeight(AverageSpeed(c), speed);
}

RegisteredProp* LootrunManager::GetRandomObject(Context& c) {
    // The cast makes R a RegisteredProp pointer; a bare nullptr would deduce std::nullptr_t. The
    // lambda names its return type because its two returns would otherwise deduce different types.
    return Answer(c, static_cast<RegisteredProp*>(nullptr), [&c](const LootrunManager& m) -> RegisteredProp* {
        if (m.allObjects.empty()) {
            return nullptr;
        }
        // The index is used unchecked, so this relies on Range leaving out its upper bound. The
        // empty test comes first so that an empty list costs no draw.
        const int index = c.random().Range(0, static_cast<int>(m.allObjects.size()));
        // The list holds references, so the result can be nullptr even when the list isn't empty,
        // if the chosen prop is gone.
        return m.allObjects[static_cast<size_t>(index)].Get();
    });
}

float LootrunManager::CarrierPercent(Context& c, float carriers) {
    // The extremes live in the shared statics, so this needs no live manager and the scale spans
    // props from earlier levels too. With extremes 2 and 10, 4 carriers give 0.25.
    const LootrunManagerStatics& s = Shared(c);
    return InverseLerp(s.leastCarriersNeeded, s.mostCarriersNeeded, carriers);
}

float LootrunManager::BurstSize(Context& c, float carriers) {
    return Answer(c, 0.0f, [&c, carriers](const LootrunManager& m) {
        // With burst sizes 1 to 5 and a carrier percent of 0.25, the result is 2.
        return economy::BurstSize(m.minBurstSize, m.maxBurstSize, CarrierPercent(c, carriers));
    });
}

float LootrunManager::ValuePercent(Context& c, float value) {
    const LootrunManagerStatics& s = Shared(c);
    return InverseLerp(s.smallestValue, s.greatestValue, value);
}

void LootrunManager::RegisterObject(Context& c, RegisteredProp* obj, bool add) {
    LootrunManager* m = instance(c);
    // Without a manager the prop's flag and the extremes stay as they were, so a prop that asks
    // too early has to ask again to be listed.
    if (m == nullptr || obj == nullptr) {
        return;
    }
    auto& list = m->allObjects;
    if (!add) {
        // Every carrier assignment asks again; only the first finds the object listed.
        if (obj->listedWithManager_) {
            const auto found = std::find_if(list.begin(), list.end(),
                                            [obj](const Ref<RegisteredProp>& r) { return r == obj; });
            if (found != list.end()) {
                list.erase(found);  // the statistics keep every object ever registered
            }
            // Cleared even when the search found nothing, so the flag can't go on claiming a place
            // the prop doesn't have.
            obj->listedWithManager_ = false;
        }
        return;
    }
    // The flag sits in the prop but the list belongs to one manager, so a set flag alone doesn't
    // prove membership in this list. The search confirms it before the call is treated as a
    // repeat.
    if (obj->listedWithManager_ &&
        std::any_of(list.begin(), list.end(), [obj](const Ref<RegisteredProp>& r) { return r == obj; })) {
        return;
    }
    list.emplace_back(obj);
    obj->listedWithManager_ = true;
    LootrunManagerStatics& s = Shared(c);
    const auto carriers = static_cast<float>(obj->requiredCarriers());
    const float value = obj->cashValue();
    // Separate tests rather than else-if, because one prop can move both ends: starting from 0 and
    // 1000, a first prop needing 5 carriers sets both to 5.
    if (s.mostCarriersNeeded < carriers) {
        s.mostCarriersNeeded = carriers;
    }
    if (s.leastCarriersNeeded > carriers) {
        s.leastCarriersNeeded = carriers;
    }
    if (value > s.greatestValue) {
        s.greatestValue = value;
    }
    if (value < s.smallestValue) {
        s.smallestValue = value;
    }
}

void LootrunManager::AddCashValue(Context& c, float cashAmount, int id) {
    LootrunManagerStatics& s = Shared(c);
    if (!s.levelInProgress) {
        return;  // nothing counts before the first touch or after the end
    }
    LootrunManager* m = instance(c);
    // Id 0 is let through without a roster check because its cash goes to the shared statics. Any
    // other id needs a live manager and a row in playerDataList.
    const bool known = m != nullptr && id >= 0 && static_cast<size_t>(id) < m->playerDataList.size();
    if (id != 0 && !known) {
        return;  // no such player: neither its cash nor the tallies change
    }
    MatchTrace& trace = MatchTrace::Of(c);
    // The event logs the signed amount, while the tallies add up sizes: -5 adds 5 to spent, and 0
    // falls under credited.
    trace.Event("cash", {{"player", id}, {"amount", cashAmount}});
    (cashAmount >= 0.0f ? trace.Tally(id).credited : trace.Tally(id).spent) += std::abs(cashAmount);
    if (id == 0) {
        // The human's cash waits here until Update or OnGameEnd banks it. Gaining 10 and then
        // spending 4 leaves 6 pending, and listeners receive that 6, not the -4.
        s.playerCashToAdd += cashAmount;
        s.playerGetsCash.Invoke(s.playerCashToAdd);
        // Restarting the delay on each change lets a quick run of changes be banked as one sum.
        s.cashOutTimer = 0.0f;
        return;
    }
    // m can't be null here: a nonzero id got this far only because `known` was true.
    PlayerData record = m->playerDataList[static_cast<size_t>(id)];
    record.cashCount += cashAmount;
    m->playerDataList[static_cast<size_t>(id)] = record;
    // Sent after the write-back, so a listener that calls GetPlayerCash reads the new balance.
    s.changeCashAmount.Invoke(id);
}

// Banked cash only: for id 0 the amount still in playerCashToAdd isn't included. An unknown id
// reads as 0.
float LootrunManager::GetPlayerCash(Context& c, int id) {
    return Answer(c, 0.0f, [id](const LootrunManager& m) {
        return id >= 0 && static_cast<size_t>(id) < m.playerDataList.size()
                   ? m.playerDataList[static_cast<size_t>(id)].cashCount
                   : 0.0f;
    });
}

Transform* LootrunManager::ClosestPit(Context& c, const Vec3& originPos) {
    // Accepting every anchor leaves plain nearest-by-horizontal-distance, with height ignored. On
    // a tie the earlier anchor wins, and with no live anchor the result is nullptr.
    return ClosestPitWhere(c, originPos, [](const Transform&) { return true; });
}

}  // namespace lr
