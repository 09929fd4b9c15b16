#pragma once
// The one component that owns a level: the roster, the level clock, the human player's pending
// cash, the level events, the standings, the economy's numbers and the registry of free carry
// objects. Everything other components need is a static operation on the context they run in, so
// nobody holds the manager; the class-wide state lives in the context's LootrunManagerStatics and
// survives scene reloads.
#include <cstdint>
#include <limits>
#include <vector>

#include "match/player_color.hpp"
#include "match/player_data.hpp"
#include "match/player_name_list.hpp"
#include "match/registered_prop.hpp"
#include "match/roster_leader.hpp"
#include "match/shuffle_bag.hpp"
#include "platform/core/component.hpp"
#include "platform/core/game_event.hpp"
#include "platform/core/layer_bits.hpp"
#include "platform/core/math.hpp"
#include "platform/core/transform.hpp"

namespace lr {

// What a dome sells (upgrades/upgrade.hpp); the match only indexes colours by its value.
enum class Upgrade : int;

class Context;
class GameObject;
class GridPlacer;
class LootrunManager;
class Transform;

// Class-wide state of the manager: one per application run, never reset by a level load.
struct LootrunManagerStatics {
    Ref<LootrunManager> instance;
    bool levelInProgress = false;
    // The level events. Each carries what a listener needs to know of it.
    GameEvent<> gameStart;
    GameEvent<> gameEnd;
    float cashOutTimer = 0.0f;         // time since the human's last cash change, while cash is pending
    float playerCashToAdd = 0.0f;      // the human's pending cash (may be negative)
    GameEvent<float> playerGetsCash;   // the human's pending cash, after the change
    GameEvent<float> playerBanksCash;  // the amount being banked (also still in playerCashToAdd)
    GameEvent<int> playerGetsGuy;      // the human's free crowd, after the change
    GameEvent<int> changeCashAmount;   // the player whose banked cash changed
    // Extremes over every carry object registered since the run began.
    float mostCarriersNeeded = 0.0f;
    float leastCarriersNeeded = 1000.0f;
    float smallestValue = 1000.0f;
    float greatestValue = 0.0f;
};

class LootrunManager : public Component {
    LR_COMPONENT(LootrunManager)
public:
    void VisitFields(FieldVisitor& v) override;
    // Computer players need names: a level with rivals and an empty name list is refused.
    std::string ValidationError() const override;

    // Creation: claims the singleton slot, subscribes to the level events, builds the roster.
    void Awake() override;
    // Banks pending cash, then advances the level clock.
    void Update() override;

    void OnGameStart();
    void OnGameEnd();
    // Builds the roster: positions, colour sets, names, and each leader's initialisation.
    void InitPlayers();

    // ---- Static state (references into the context's LootrunManagerStatics) ----
    // Every static operation takes the context it works in: the one of the component that asks,
    // or one a tool or test passes in.
    static LootrunManagerStatics& Shared(Context& c);
    // The live manager, or nullptr (one destroyed with an earlier scene counts as none).
    static LootrunManager* instance(Context& c);
    static bool& levelInProgress(Context& c) { return Shared(c).levelInProgress; }
    static GameEvent<>& gameStart(Context& c) { return Shared(c).gameStart; }
    static GameEvent<>& gameEnd(Context& c) { return Shared(c).gameEnd; }
    static float& cashOutTimer(Context& c) { return Shared(c).cashOutTimer; }
    static float& playerCashToAdd(Context& c) { return Shared(c).playerCashToAdd; }
    static GameEvent<float>& playerGetsCash(Context& c) { return Shared(c).playerGetsCash; }
    static GameEvent<float>& playerBanksCash(Context& c) { return Shared(c).playerBanksCash; }
    static GameEvent<int>& playerGetsGuy(Context& c) { return Shared(c).playerGetsGuy; }
    static GameEvent<int>& changeCashAmount(Context& c) { return Shared(c).changeCashAmount; }
    static float& mostCarriersNeeded(Context& c) { return Shared(c).mostCarriersNeeded; }
    static float& leastCarriersNeeded(Context& c) { return Shared(c).leastCarriersNeeded; }
    static float& smallestValue(Context& c) { return Shared(c).smallestValue; }
    static float& greatestValue(Context& c) { return Shared(c).greatestValue; }

    // ---- Roster, clock and standings ----
    // A fresh crowd member from entityTemplate, in no crowd yet; nullptr without a manager.
    static GameObject* SpawnEntity(Context& c);
    // The roster ordered by banked cash, richest first; ties keep roster order.
    static std::vector<PlayerData> GetOrderedList(Context& c);
    // The same order into a caller's buffer, pointing into the roster (valid until it changes).
    static void GetOrderedList(Context& c, std::vector<const PlayerData*>& out);
    static float timeRemaining(Context& c);
    static float timePercent(Context& c);  // timer / levelTime, not clamped; 0 without a manager
    // The human leader (roster position 0), or nullptr.
    static RosterLeader* player(Context& c);
    static int playerCrowdCount(Context& c);
    static float playerCashCount(Context& c);

    // ---- Economy ----
    static float CarryHeight(Context& c);
    static float ThrowHeight(Context& c);
    static float LiftTime(Context& c);
    static float ShrinkTime(Context& c);
    static LayerBits ThrownObjectLayer(Context& c);
    static Vec2 MoveToHoleSpeed(Context& c);
    static float SpeedPerUnit(Context& c);
    static float AssignTime(Context& c, float distance);
    // Dome prices and sizes draw from the context's random source, one draw per call.
    static float GuyPrice(Context& c);
    static int GuyPayoutAmount(Context& c);
    static float SpeedPrice(Context& c, int points);
    static Color UpgradeColor(Context& c, Upgrade type);
    static float ObjectValueWeight(float value);
    static float GuyZoneWeight(Context& c, float trueCount);
    static float SpeedZoneWeight(Context& c, float speed);
    static float AverageCrowdSize(Context& c);
    static float AverageSpeed(Context& c);
    static RegisteredProp* GetRandomObject(Context& c);
    static float BurstSize(Context& c, float carriers);
    static float CarrierPercent(Context& c, float carriers);
    static float ValuePercent(Context& c, float value);
    static void RegisterObject(Context& c, RegisteredProp* obj, bool add);
    static void AddCashValue(Context& c, float cashAmount, int id);
    static float GetPlayerCash(Context& c, int id);
    static Transform* ClosestPit(Context& c, const Vec3& originPos);
    // The same among the pit anchors `open` accepts (a computer leader leaves out a pit it gave up).
    template <typename Open>
    static Transform* ClosestPitWhere(Context& c, const Vec3& originPos, Open open);

    // ---- Authored and run-time fields, in declaration order ----
    float levelTime = 60.0f;
    float timer = 0.0f;
    int32_t playerCount = 1;
    PlayerNameList nameList;
    std::vector<Ref<RosterLeader>> leaders;  // [0] is the human leader placed in the scene
    std::vector<PlayerColor> playerColors;
    std::vector<PlayerData> playerDataList;
    float playerCashAddDelay = 1.0f;
    TemplateRef aiTemplate;
    Ref<GridPlacer> startPositions;
    ShuffleBag<Vec3> positionBag;
    ShuffleBag<PlayerColor> colorBag;
    TemplateRef entityTemplate;

    float carryHeight = 0.0f;
    float throwHeight = 0.0f;
    float liftTime = 0.0f;
    float shrinkTime = 0.0f;
    float maxAssignTime = 0.0f;
    float maxDistance = 1.0f;
    LayerBits thrownObjectLayer;
    Vec2 moveToHoleSpeed;
    float minBurstSize = 0.0f;
    float maxBurstSize = 0.0f;
    float minimumGuyPayout = 0.0f;
    Vec2 maxPayoutLimits;
    float minimumPricePerGuy = 0.0f;
    Vec2 maxPriceLimits;
    float pricePerSpeedUnit = 0.0f;
    float speedPerUnit = 0.0f;
    std::vector<Color> upgradeColors;
    std::vector<Ref<RegisteredProp>> allObjects;  // objects nobody has begun to claim
    std::vector<Ref<Transform>> pitAnchors;
    float highestCarryValue = 0.0f;
    float biggestCrowdDifference = 0.0f;
    float biggestSpeedDifference = 0.0f;
};

template <typename Open>
Transform* LootrunManager::ClosestPitWhere(Context& c, const Vec3& originPos, Open open) {
    const LootrunManager* m = instance(c);
    if (m == nullptr) {
        return nullptr;
    }
    Transform* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& anchor : m->pitAnchors) {
        Transform* t = anchor.Get();
        if (t == nullptr || !open(*t)) {
            continue;
        }
        const float d = HorizontalDistance(t->position(), originPos);
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return best;
}

}  // namespace lr
