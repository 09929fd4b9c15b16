#pragma once
// A small navigation level for the engine tests: a 40 x 20 m floor whose top is at y = 0, baked
// with the default settings, and helpers that place agents and carving props on it.
#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/nav/nav_mesh_agent.hpp"
#include "platform/nav/nav_mesh_obstacle.hpp"
#include "platform/nav/nav_world.hpp"

namespace lr::test {

inline NavInputBox FlatBox(const Vec3& center, const Vec3& size) {
    return {center, size * 0.5f, Quat::Identity()};
}

struct NavScene {
    Context context;
    NavWorld& world = NavWorld::Of(context);

    // Floor from x -20..20, z -10..10, 0.5 m thick.
    static NavInputBox Floor() { return FlatBox({0, -0.25f, 0}, {40, 0.5f, 20}); }

    bool BakeFloor(const std::vector<NavInputBox>& extraWalkable = {},
                   const std::vector<NavInputBox>& blockers = {}) {
        std::vector<NavInputBox> walkable{Floor()};
        walkable.insert(walkable.end(), extraWalkable.begin(), extraWalkable.end());
        return world.Bake(walkable, blockers);
    }

    NavMeshAgent* Agent(const std::string& name, const Vec3& position) {
        GameObject* obj = context.scene().CreateObject(name);
        obj->transform().SetPosition(position);
        return obj->AddComponent<NavMeshAgent>();
    }

    // A standing prop: pivot at its base, box collider-like obstacle of the given size above it.
    NavMeshObstacle* Prop(const std::string& name, const Vec3& base, const Vec3& size,
                          float yawDegrees = 0.0f) {
        GameObject* obj = context.scene().CreateObject(name);
        obj->transform().SetPosition(base);
        obj->transform().SetRotation(Quat::Euler({0, yawDegrees, 0}));
        auto* obstacle = obj->AddComponent<NavMeshObstacle>();
        obstacle->center = {0, size.y * 0.5f, 0};
        obstacle->size = size;
        return obstacle;
    }

    void Frames(int n) { context.RunFrames(static_cast<uint64_t>(n)); }

    // Runs frames until the agent's path is planned and it is within `within` of its end, or the
    // frame budget runs out; returns the frames used.
    int WalkUntilArrived(const NavMeshAgent& agent, float within, int budget) {
        for (int i = 0; i < budget; ++i) {
            context.RunFrame();
            if (!agent.pathPending() && agent.remainingDistance() <= within) {
                return i + 1;
            }
        }
        return budget;
    }

    // Length of the corner path between two points, or -1 when there is none.
    float PathLength(const Vec3& from, const Vec3& to, NavPathStatus* status = nullptr) const {
        std::vector<Vec3> corners;
        if (!world.CalculatePath(from, to, corners, status)) {
            return -1.0f;
        }
        float length = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i) {
            length += Distance(corners[i - 1], corners[i]);
        }
        return length;
    }
};

}  // namespace lr::test
