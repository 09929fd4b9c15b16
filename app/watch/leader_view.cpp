/*
 * Fills one view per leader by walking the match's player list. ReadLeaderViews copies the common
 * fields, then passes the view to ReadComputerPlan or ReadHumanPlan, depending on whether the
 * leader is an AILeader. Both helpers may return early without a plan, so they rely on the caller
 * having set the position and cleared the target and path first.
 */
#include "app/watch/leader_view.hpp"

#include "ai/ai_leader.hpp"
#include "app/human_driver.hpp"
#include "carry/carry_object.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_world.hpp"

namespace lr::app {

namespace {

void ReadComputerPlan(Context& context, const AILeader& ai, LeaderView& view) {
    const NavMeshAgent* agent = ai.navAgent.Get();
    if (!ai.search || agent == nullptr || !agent->IsActiveAndEnabled()) {
        return;  // before the start and after the end it heads nowhere
    }
    view.hasTarget = true;
    view.target = ai.targetPos;
    const GameObject* object = ai.targetObject.Get();
    view.targetName = object != nullptr ? object->name : std::string();
    NavWorld::Of(context).AgentPath(*agent, view.path);
    if (view.path.empty()) {
        view.path.push_back(view.position);  // planned in the next navigation step
    }
}

void ReadHumanPlan(Context& context, const HumanDriver* driver, LeaderView& view) {
    Vec3 goal;
    if (driver == nullptr || !driver->Plan(context, goal, view.path)) {
        return;
    }
    view.hasTarget = true;
    view.target = goal;
    // The leader's own position goes in front of the driver's points, so the path starts where the
    // leader stands.
    view.path.insert(view.path.begin(), view.position);
}

}  // namespace

void ReadLeaderViews(Context& context, const HumanDriver* driver, std::vector<LeaderView>& views) {
    const LootrunManager* manager = LootrunManager::instance(context);
    if (manager == nullptr) {
        views.clear();
        return;
    }
    // Sized for the whole roster and cut back at the end. Elements that stay keep their string and
    // path buffers for reuse.
    views.resize(manager->playerDataList.size());
    size_t n = 0;
    for (const PlayerData& data : manager->playerDataList) {
        // The player id is the index into leaders. A negative id turns into a huge value and fails
        // the range test below.
        const auto index = static_cast<size_t>(data.id);
        const CrowdLeader* leader =
            index < manager->leaders.size() ? CrowdLeader::Of(manager->leaders[index].Get()) : nullptr;
        if (leader == nullptr) {
            continue;
        }
        // The slot is taken only once a leader is found, so the views stay packed: if the second
        // of three players has none, slots 0 and 1 hold the first and third.
        LeaderView& v = views[n++];
        v.player = data.id;
        v.name = data.name;
        v.color = data.colors.playerColor;
        v.cash = data.cashCount;
        v.position = leader->transform().position();
        v.crowd = static_cast<int>(leader->trueCount);
        v.freeCrowd = leader->crowdCount();
        v.carriedProps = static_cast<int>(leader->carriedObjects.size());
        const Carryable* prop = leader->carryTarget.Get();
        v.hasCarryTarget = prop != nullptr;
        v.carryTarget = prop != nullptr ? prop->transform().position() : Vec3{};
        // The slot may still hold the plan of an earlier call, perhaps of another player, so it is
        // wiped before a helper runs.
        v.hasTarget = false;
        v.target = {};
        v.targetName.clear();
        v.path.clear();
        const auto* ai = dynamic_cast<const AILeader*>(leader);
        v.human = ai == nullptr;
        if (ai != nullptr) {
            ReadComputerPlan(context, *ai, v);
        } else {
            ReadHumanPlan(context, driver, v);
        }
    }
    views.resize(n);
}

}  // namespace lr::app
