/*
 * Builds the roster, runs the level clock and moves the human's pending cash into the bank. Awake
 * claims the shared instance slot, subscribes to the level events and creates the players. The
 * gameStart handler opens the level; Update then counts time up to levelTime and fires gameEnd,
 * whose handler banks what is left and reports the score. Pending cash arrives through
 * AddCashValue and is emptied by Update after a quiet delay. The cash timer, events and
 * in-progress flag are shared statics, while the clock and roster belong to the instance.
 */
#include "match/lootrun_manager.hpp"

#include "city/grid_placer.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/scene.hpp"

namespace lr {

LootrunManagerStatics& LootrunManager::Shared(Context& c) {
    return c.Statics<LootrunManagerStatics>();
}

LootrunManager* LootrunManager::instance(Context& c) {
    return Shared(c).instance.Get();
}

std::string LootrunManager::ValidationError() const {
    // A level with one player passes without names, because player 0 is always called "YOU" and
    // draws none from the list.
    if (playerCount > 1 && nameList.possibleNames.empty()) {
        return "LootrunManager.nameList.possibleNames is empty: computer players need names";
    }
    return {};
}

// timer, playerDataList, the two bags and allObjects are left out because they are filled while
// the level runs.
void LootrunManager::VisitFields(FieldVisitor& v) {
    // Must be positive because timePercent divides by it.
    Visit(v, "levelTime", levelTime, Positive());
    Visit(v, "playerCount", playerCount, InRange(1, 300));
    Visit(v, "nameList", nameList);
    // The authored list supplies the human leader at index 0; InitPlayers appends the computer
    // leaders behind it.
    Visit(v, "leaders", leaders);
    Visit(v, "playerColors", playerColors);
    Visit(v, "playerCashAddDelay", playerCashAddDelay, Positive());
    Visit(v, "aiTemplate", aiTemplate);
    Visit(v, "startPositions", startPositions);
    Visit(v, "entityTemplate", entityTemplate);
    Visit(v, "carryHeight", carryHeight);
    Visit(v, "throwHeight", throwHeight);
    Visit(v, "liftTime", liftTime, InRange(0, 1e9));
    Visit(v, "shrinkTime", shrinkTime, InRange(0, 1e9));
    Visit(v, "maxAssignTime", maxAssignTime, InRange(0, 1e9));
    Visit(v, "maxDistance", maxDistance, Positive());
    Visit(v, "thrownObjectLayer", thrownObjectLayer);
    Visit(v, "moveToHoleSpeed", moveToHoleSpeed);
    Visit(v, "minBurstSize", minBurstSize);
    Visit(v, "maxBurstSize", maxBurstSize);
    Visit(v, "minimumGuyPayout", minimumGuyPayout);
    Visit(v, "maxPayoutLimits", maxPayoutLimits);
    Visit(v, "minimumPricePerGuy", minimumPricePerGuy);
    Visit(v, "maxPriceLimits", maxPriceLimits);
    Visit(v, "pricePerSpeedUnit", pricePerSpeedUnit);
    Visit(v, "speedPerUnit", speedPerUnit);
    Visit(v, "upgradeColors", upgradeColors);
    Visit(v, "pitAnchors", pitAnchors);
    Visit(v, "highestCarryValue", highestCarryValue);
    Visit(v, "biggestCrowdDifference", biggestCrowdDifference);
    Visit(v, "biggestSpeedDifference", biggestSpeedDifference);
}

void LootrunManager::Awake() {
    LootrunManagerStatics& s = Shared(context());
    // A second manager removes itself before subscribing or building a roster, so events aren't
    // handled twice and the first one's state stays untouched.
    if (s.instance && s.instance.Get() != this) {
        context().scene().Destroy(&gameObject());
        return;
    }
    // Must be set before InitPlayers, which finds the human leader through player() and so through
    // this slot.
    s.instance = this;
    s.gameStart.Subscribe(*this, [this] { OnGameStart(); });
    s.gameEnd.Subscribe(*this, [this] { OnGameEnd(); });
    InitPlayers();
}

void LootrunManager::InitPlayers() {
    // Holds indexes into possibleNames; GetName turns a drawn index into text.
    ShuffleBag<int32_t> nameBag;
    for (size_t i = 0; i < nameList.possibleNames.size(); ++i) {
        nameBag.Add(static_cast<int32_t>(i));
    }

    std::vector<GameObject*> markers;
    Random& random = context().random();
    if (GridPlacer* grid = startPositions.Get()) {
        for (const auto& placed : grid->gridObjects) {
            if (GameObject* obj = placed.Get()) {
                markers.push_back(obj);
            }
        }
    }
    // The roster shrinks to the number of start markers: 5 players with 3 markers become 3.
    // Without a grid there are no markers, so playerCount becomes 0 and no player is set up.
    if (static_cast<int32_t>(markers.size()) < playerCount) {
        playerCount = static_cast<int32_t>(markers.size());
    }
    // Markers beyond playerCount go into the bag as well, so 3 players on 8 markers can start at
    // any of the 8.
    for (GameObject* marker : markers) {
        positionBag.Add(marker->transform().position());
        marker->SetActive(false);  // only a marker
    }
    for (const PlayerColor& colors : playerColors) {
        colorBag.Add(colors);
    }

    for (int32_t id = 0; id < playerCount; ++id) {
        RosterLeader* leader = nullptr;
        if (id == 0) {
            // The human is already in the scene; only the other ids are instantiated.
            leader = player(context());
        } else if (GameObject* obj = context().scene().Instantiate(aiTemplate)) {
            leader = obj->GetComponent<RosterLeader>();
        }
        if (leader == nullptr) {
            // A level without its human leader or a usable computer template: the roster ends here,
            // so ids keep matching roster positions.
            context().log().Error("LootrunManager: no leader for player " + std::to_string(id));
            playerCount = id;
            break;
        }
        Transform& t = leader->transform();
        // Position, colours and name are drawn in this order from one random source, so reordering
        // the draws changes the roster that a given random state produces.
        const Vec3 start = positionBag.Next(random);
        // Only x and z come from the marker; the leader keeps its own height.
        t.SetPosition({start.x, t.position().y, start.z});
        const PlayerColor colors = colorBag.Next(random);
        leader->InitPlayer(id, colors);

        std::string name = "YOU";
        if (id != 0) {
            // The human is already leaders[0], so adding only computer leaders keeps the two from
            // being listed twice.
            leaders.emplace_back(leader);
            name = nameList.GetName(nameBag.Next(random));
        }
        // Rows are appended in id order, which is what lets AddCashValue and GetPlayerCash use the
        // id as an index.
        playerDataList.push_back(PlayerData{id, colors, std::move(name), 0.0f});
    }
}

void LootrunManager::OnGameStart() {
    // This flag makes AddCashValue accept cash and lets Update advance the clock.
    Shared(context()).levelInProgress = true;
    Analytics::Of(context()).LevelStarted();
}

void LootrunManager::OnGameEnd() {
    LootrunManagerStatics& s = Shared(context());
    // Bank what is still pending before reporting, so the report's score is the player's final
    // cash. This last banking fires no event.
    if (s.playerCashToAdd != 0.0f) {
        // With an empty roster there is no row to bank into, and the pending amount is dropped
        // below.
        if (!playerDataList.empty()) {
            PlayerData record = playerDataList[0];
            record.cashCount += s.playerCashToAdd;
            playerDataList[0] = record;
        }
        s.cashOutTimer = 0.0f;
        s.playerCashToAdd = 0.0f;
    }
    Analytics::Of(context()).LevelFinished(true, playerCashCount(context()));
    // Update has already cleared the flag when time runs out; clearing it here covers a gameEnd
    // invoked from elsewhere.
    s.levelInProgress = false;
}

void LootrunManager::Update() {
    LootrunManagerStatics& s = Shared(context());
    const float dt = context().time().deltaTime;

    // Changes that cancel out, such as +5 and then -5, leave nothing to bank and fire no banking
    // event.
    if (s.playerCashToAdd != 0.0f) {
        s.cashOutTimer += dt;
        // Strictly greater: with a delay of 1 and frames of 0.5, the third frame banks, at 1.5.
        // AddCashValue sets the timer back to 0 on each change.
        if (s.cashOutTimer > playerCashAddDelay) {
            if (!playerDataList.empty()) {
                PlayerData record = playerDataList[0];
                record.cashCount += s.playerCashToAdd;
                playerDataList[0] = record;
            }
            // The amount stays in playerCashToAdd while the event runs, for readers of the field.
            s.playerBanksCash.Invoke(s.playerCashToAdd);
            s.cashOutTimer = 0.0f;
            s.playerCashToAdd = 0.0f;
            // Fires once the row is written and the pending amount cleared, so listeners don't
            // count the same cash twice.
            s.changeCashAmount.Invoke(0);
        }
    }

    if (s.levelInProgress) {
        timer += dt;
        if (timer >= levelTime) {
            // Pinning the timer makes timeRemaining exactly 0 and timePercent exactly 1 at the
            // end, however far the last frame overshot.
            timer = levelTime;
            // Cleared before the event so that AddCashValue refuses cash from gameEnd listeners
            // and the next frame doesn't end the level again.
            s.levelInProgress = false;
            s.gameEnd.Invoke();
        }
    }
}

GameObject* LootrunManager::SpawnEntity(Context& c) {
    LootrunManager* m = instance(c);
    return m != nullptr ? c.scene().Instantiate(m->entityTemplate) : nullptr;
}

std::vector<PlayerData> LootrunManager::GetOrderedList(Context& c) {
    std::vector<const PlayerData*> order;
    GetOrderedList(c, order);
    std::vector<PlayerData> result;
    result.reserve(order.size());
    for (const PlayerData* p : order) {
        // Copies the rows, so this result stays usable after the roster changes, unlike the
        // pointer form.
        result.push_back(*p);
    }
    return result;
}

void LootrunManager::GetOrderedList(Context& c, std::vector<const PlayerData*>& out) {
    out.clear();
    const LootrunManager* m = instance(c);
    if (m == nullptr) {
        return;
    }
    // An insertion sort: the roster is a handful of players, and strictly richer only moves up,
    // so equal cash keeps the lower id first.
    for (const PlayerData& p : m->playerDataList) {
        auto at = out.end();
        // Cash of 5, 9 and 5 for ids 0, 1 and 2 gives the order 1, 0, 2.
        while (at != out.begin() && p.cashCount > (*(at - 1))->cashCount) {
            --at;
        }
        out.insert(at, &p);
    }
}

float LootrunManager::timeRemaining(Context& c) {
    const LootrunManager* m = instance(c);
    return m != nullptr ? m->levelTime - m->timer : 0.0f;
}

float LootrunManager::timePercent(Context& c) {
    const LootrunManager* m = instance(c);
    // A zero levelTime would make the division below yield NaN or infinity, which would reach the
    // dome prices.
    if (m == nullptr || m->levelTime == 0.0f) {
        return 0.0f;
    }
    return m->timer / m->levelTime;
}

// Trusts the order of the list: whoever is at index 0 counts as the human. If that entry is
// absent, InitPlayers stops at id 0 with no players.
RosterLeader* LootrunManager::player(Context& c) {
    const LootrunManager* m = instance(c);
    if (m == nullptr || m->leaders.empty()) {
        return nullptr;
    }
    return m->leaders[0].Get();
}

int LootrunManager::playerCrowdCount(Context& c) {
    const RosterLeader* p = player(c);
    return p != nullptr ? p->crowdCount() : 0;
}

// Leaves out pending cash, which is why OnGameEnd banks before it reports this figure.
float LootrunManager::playerCashCount(Context& c) {
    return GetPlayerCash(c, 0);
}

}  // namespace lr
