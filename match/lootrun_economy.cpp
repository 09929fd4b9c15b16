// The manager's economy: carrying settings, dome prices and sizes, the computer players' weights,
// the registry of free carry objects with its statistics, and the cash entry point.
#include <algorithm>
#include <cmath>
#include <limits>

#include "carry/carry_object.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/economy.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/transform.hpp"
#include "support/match_trace.hpp"

namespace lr {

namespace {

// One uniform draw in [0, 1] from the game's shared random source.
float Draw() {
    return Context::Current().random().Value();
}

// A setting of the live manager; with no manager, the setting's zero value.
template <typename T>
T Setting(T LootrunManager::*field) {
    const LootrunManager* m = LootrunManager::instance();
    return m != nullptr ? m->*field : T{};
}

}  // namespace

float LootrunManager::CarryHeight() {
    return Setting(&LootrunManager::carryHeight);
}

float LootrunManager::ThrowHeight() {
    return Setting(&LootrunManager::throwHeight);
}

float LootrunManager::LiftTime() {
    return Setting(&LootrunManager::liftTime);
}

float LootrunManager::ShrinkTime() {
    return Setting(&LootrunManager::shrinkTime);
}

LayerBits LootrunManager::ThrownObjectLayer() {
    return Setting(&LootrunManager::thrownObjectLayer);
}

Vec2 LootrunManager::MoveToHoleSpeed() {
    return Setting(&LootrunManager::moveToHoleSpeed);
}

float LootrunManager::SpeedPerUnit() {
    return Setting(&LootrunManager::speedPerUnit);
}

float LootrunManager::AssignTime(float distance) {
    const LootrunManager* m = instance();
    return m != nullptr ? economy::AssignTime(m->maxAssignTime, m->maxDistance, distance) : 0.0f;
}

float LootrunManager::GuyPrice() {
    const LootrunManager* m = instance();
    if (m == nullptr) {
        return 0.0f;
    }
    return economy::DomeFigure(m->minimumPricePerGuy, m->maxPriceLimits, timePercent(), Draw());
}

int LootrunManager::GuyPayoutAmount() {
    const LootrunManager* m = instance();
    if (m == nullptr) {
        return 0;
    }
    return static_cast<int>(
        economy::DomeFigure(m->minimumGuyPayout, m->maxPayoutLimits, timePercent(), Draw()));
}

float LootrunManager::SpeedPrice(int points) {
    const LootrunManager* m = instance();
    return m != nullptr ? m->pricePerSpeedUnit * static_cast<float>(points) : 0.0f;
}

Color LootrunManager::UpgradeColor(Upgrade type) {
    const LootrunManager* m = instance();
    const auto index = static_cast<size_t>(type);
    if (m == nullptr || index >= m->upgradeColors.size()) {
        return Color{};
    }
    return m->upgradeColors[index];
}

float LootrunManager::ObjectValueWeight(float /*value*/) {
    return 1.0f;
}

float LootrunManager::AverageCrowdSize() {
    const LootrunManager* m = instance();
    float sum = 0.0f;
    int count = 0;
    if (m != nullptr) {
        for (const auto& leader : m->leaders) {
            if (const CrowdLeader* l = leader.Get()) {
                sum += static_cast<float>(l->crowdCount());
                ++count;
            }
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

float LootrunManager::AverageSpeed() {
    const LootrunManager* m = instance();
    float sum = 0.0f;
    int count = 0;
    if (m != nullptr) {
        for (const auto& leader : m->leaders) {
            if (const CrowdLeader* l = leader.Get()) {
                sum += l->moveSpeed;
                ++count;
            }
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

float LootrunManager::GuyZoneWeight(float trueCount) {
    return economy::GuyZoneWeight(AverageCrowdSize(), trueCount);
}

float LootrunManager::SpeedZoneWeight(float speed) {
    return economy::SpeedZoneWeight(AverageSpeed(), speed);
}

CarryObject* LootrunManager::GetRandomObject() {
    const LootrunManager* m = instance();
    if (m == nullptr || m->allObjects.empty()) {
        return nullptr;
    }
    const int count = static_cast<int>(m->allObjects.size());
    const int index = Context::Current().random().Range(0, count);
    return m->allObjects[static_cast<size_t>(index)].Get();
}

float LootrunManager::CarrierPercent(float carriers) {
    const LootrunManagerStatics& s = Shared();
    return InverseLerp(s.leastCarriersNeeded, s.mostCarriersNeeded, carriers);
}

float LootrunManager::BurstSize(float carriers) {
    const LootrunManager* m = instance();
    if (m == nullptr) {
        return 0.0f;
    }
    return economy::BurstSize(m->minBurstSize, m->maxBurstSize, CarrierPercent(carriers));
}

float LootrunManager::ValuePercent(float value) {
    const LootrunManagerStatics& s = Shared();
    return InverseLerp(s.smallestValue, s.greatestValue, value);
}

void LootrunManager::RegisterObject(CarryObject* obj, bool add) {
    LootrunManager* m = instance();
    if (m == nullptr || obj == nullptr) {
        return;
    }
    auto& list = m->allObjects;
    if (!add) {
        // Every carrier assignment asks again; only the first finds the object listed.
        if (obj->listedWithManager_) {
            const auto found =
                std::find_if(list.begin(), list.end(), [obj](const Ref<CarryObject>& r) { return r == obj; });
            if (found != list.end()) {
                list.erase(found);  // the statistics keep every object ever registered
            }
            obj->listedWithManager_ = false;
        }
        return;
    }
    if (obj->listedWithManager_ &&
        std::any_of(list.begin(), list.end(), [obj](const Ref<CarryObject>& r) { return r == obj; })) {
        return;
    }
    list.emplace_back(obj);
    obj->listedWithManager_ = true;
    LootrunManagerStatics& s = Shared();
    const auto carriers = static_cast<float>(obj->carriersRequired);
    if (s.mostCarriersNeeded < carriers) {
        s.mostCarriersNeeded = carriers;
    }
    if (s.leastCarriersNeeded > carriers) {
        s.leastCarriersNeeded = carriers;
    }
    if (obj->value > s.greatestValue) {
        s.greatestValue = obj->value;
    }
    if (obj->value < s.smallestValue) {
        s.smallestValue = obj->value;
    }
}

void LootrunManager::AddCashValue(float cashAmount, int id) {
    LootrunManagerStatics& s = Shared();
    if (!s.levelInProgress) {
        return;  // nothing counts before the first touch or after the end
    }
    LootrunManager* m = instance();
    const bool known = m != nullptr && id >= 0 && static_cast<size_t>(id) < m->playerDataList.size();
    if (id != 0 && !known) {
        return;  // no such player: neither its cash nor the tallies change
    }
    MatchTrace& trace = MatchTrace::Of(Context::Current());
    trace.Event("cash", {{"player", id}, {"amount", cashAmount}});
    (cashAmount >= 0.0f ? trace.Tally(id).credited : trace.Tally(id).spent) += std::abs(cashAmount);
    if (id == 0) {
        s.playerCashToAdd += cashAmount;
        s.playerGetsCash.Invoke();
        s.cashOutTimer = 0.0f;
        return;
    }
    PlayerData record = m->playerDataList[static_cast<size_t>(id)];
    record.cashCount += cashAmount;
    m->playerDataList[static_cast<size_t>(id)] = record;
    s.changeCashAmount.Invoke();
}

float LootrunManager::GetPlayerCash(int id) {
    const LootrunManager* m = instance();
    if (m == nullptr || id < 0 || static_cast<size_t>(id) >= m->playerDataList.size()) {
        return 0.0f;
    }
    return m->playerDataList[static_cast<size_t>(id)].cashCount;
}

Transform* LootrunManager::ClosestPit(const Vec3& originPos) {
    return ClosestPitWhere(originPos, [](const Transform&) { return true; });
}

}  // namespace lr
