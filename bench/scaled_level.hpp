#pragma once
// A crowded city built in code on the test level builder: 16 leaders (the human one walking a
// slow circle, 15 computer leaders on the navigation mesh), a given number of figures (half of
// them in the leaders' starting crowds, half standing free to be claimed), 500 props, four pits
// and four domes, on the real physics and navigation. The map and the props stay the same
// whatever the figure count, so frame costs at different counts compare like with like. Layers
// and collision rules follow the shipped level.
#include <cmath>
#include <cstdint>

#include "platform/core/random.hpp"
#include "tests/carry/test_level.hpp"

namespace lr::bench {

inline constexpr int kLeaders = 16;
inline constexpr int kProps = 500;
inline constexpr float kCitySize = 160.0f;
inline constexpr int kMembersLayer = 24;

class ScaledLevel {
public:
    // Builds and starts the level; the figure count is split evenly between the starting crowds
    // and free figures.
    explicit ScaledLevel(int figures) {
        Random draws(0x5ca1edULL);  // the layout's own draws leave the game's seed alone
        const float half = kCitySize * 0.5f;

        // Figures on their own layer that collides with nothing, as the shipped level has them:
        // crowds pass through each other and through props, and only leaders and props meet
        // the pits' and domes' volumes.
        LayerTable& layers = level.context.layers();
        layers.SetName(kMembersLayer, "Members");
        for (int layer = 0; layer < kLayerCount; ++layer) {
            layers.SetCollides(kMembersLayer, layer, false);
        }
        level.MemberTemplate().prototype->SetLayer(kMembersLayer);
        level.Begin();
        level.Ground({0, 0, 0}, {kCitySize, kCitySize});
        level.Manager();
        level.manager->levelTime = 100000.0f;  // a benchmark never reaches the level's end
        level.Pool();
        // Ring formation markers, as the shipped level's pool has them.
        level.pool->normalObjects[static_cast<size_t>(NormalObject::CirclePoint)] =
            TemplateRef{"CirclePoint", level.scene().CreatePrototype("CirclePoint")};
        level.Sounds();

        const int perCrowd = figures / (2 * kLeaders);
        const float ring = half * 0.6f;
        for (int i = 0; i < kLeaders; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kLeaders);
            const Vec3 at{ring * std::cos(a), 0.0f, ring * std::sin(a)};
            CrowdLeader* leader = i == 0 ? static_cast<CrowdLeader*>(level.HumanLeader(at, perCrowd))
                                         : level.ComputerLeader(at, perCrowd);
            leader->maxCrowdSize = 4 * perCrowd + 60;
            leaders[i] = leader;
        }

        // Props on a jittered grid, one to five carriers each.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(kProps))));
        const float cell = (kCitySize - 20.0f) / static_cast<float>(side);
        for (int n = 0; n < kProps; ++n) {
            const float x =
                -half + 10.0f + cell * (static_cast<float>(n % side) + draws.Value() * 0.5f + 0.25f);
            const float z =
                -half + 10.0f + cell * (static_cast<float>(n / side) + draws.Value() * 0.5f + 0.25f);
            level.Prop({x, 0, z}, 1 + n % 5, 5.0f + static_cast<float>(n % 7));
        }

        const float q = half * 0.5f;
        for (const Vec3& centre : {Vec3{q, 0, q}, Vec3{-q, 0, q}, Vec3{q, 0, -q}, Vec3{-q, 0, -q}}) {
            level.MakePit(centre);
        }
        for (const Vec3& at : {Vec3{0, 0, q}, Vec3{0, 0, -q}, Vec3{q, 0, 0}, Vec3{-q, 0, 0}}) {
            level.Dome(at, at.x == 0.0f ? Upgrade::Guys : Upgrade::Speed);
        }

        // The free half of the figures, anywhere in the city.
        const int freeFigures = figures - perCrowd * kLeaders;
        for (int i = 0; i < freeFigures; ++i) {
            GameObject* figure = level.scene().Instantiate(level.MemberTemplate());
            const float x = (draws.Value01() * 2.0f - 1.0f) * (half - 2.0f);
            const float z = (draws.Value01() * 2.0f - 1.0f) * (half - 2.0f);
            figure->transform().SetPosition({x, 0.0f, z});
        }
        level.End();
        baked = level.Bake();
        for (int i = 0; i < kLeaders; ++i) {
            level.AddPlayer(leaders[i], i);
        }
        Steer();
        level.StartLevel();
    }

    // One frame, the human leader steering a slow circle with the finger down.
    void Frame() {
        Steer();
        level.context.RunFrame();
    }

    // Figures in the scene (crowds, free, in domes).
    size_t Figures() {
        size_t n = 0;
        level.scene().ForEachObject(
            [&n](GameObject& obj) { n += obj.GetComponent<CrowdEntity>() != nullptr ? 1 : 0; });
        return n;
    }

    test::TestLevel level;
    CrowdLeader* leaders[kLeaders] = {};
    bool baked = false;

private:
    void Steer() {
        Input& input = Input::Of(level.context);
        input.SetPointer(true, !touched_, {270.0f, 480.0f});
        touched_ = true;
        const float t = static_cast<float>(level.context.time().frameCount) * 0.004f;
        input.SetAxisOverride({std::cos(t), std::sin(t)});
    }

    bool touched_ = false;
};

}  // namespace lr::bench
