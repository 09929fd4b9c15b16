// The city's edge as the leaders' movement meets it: a move inside stays as it is, one that would
// cross is held a margin inside, one that starts outside may come back in but not go further out,
// and a level without an edge holds nobody.
#include "city/city_edge.hpp"

#include <gtest/gtest.h>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

TEST(CityEdge, MovesAreHeldInsideTheEdgeByTheMargin) {
    Context context;
    GameObject* obj = context.scene().CreateObject("CityEdge");
    obj->transform().SetPosition({10.0f, 0.0f, -4.0f});
    obj->AddComponent<CityEdge>()->size = {20.0f, 8.0f};  // x from 0 to 20, z from -8 to 0
    struct Case {
        const char* what;
        Vec3 from;
        Vec3 to;
        Vec3 expected;
    };
    const Case cases[] = {
        {"inside stays", {5, 1, -4}, {6, 1, -3}, {6, 1, -3}},
        {"across the east side", {18, 1, -4}, {21, 1, -4}, {19.5f, 1, -4}},
        {"across a corner", {1, 2, -1}, {-3, 2, 3}, {0.5f, 2, -0.5f}},
        {"outside, further out: held where it is", {22, 0, -4}, {23, 0, -4}, {22, 0, -4}},
        {"outside, coming back in", {22, 0, -4}, {21, 0, -4}, {21, 0, -4}},
        {"height is never touched", {5, 9, -4}, {5, -3, -12}, {5, -3, -7.5f}},
    };
    for (const Case& c : cases) {
        const Vec3 got = CityEdge::KeepInside(context, c.from, c.to, 0.5f);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.what;
        EXPECT_FLOAT_EQ(got.z, c.expected.z) << c.what;
    }
    EXPECT_TRUE(CityEdge::Inside(context, {0.2f, 0, -0.2f}));
    EXPECT_FALSE(CityEdge::Inside(context, {0.2f, 0, -0.2f}, 0.5f));
    EXPECT_FALSE(CityEdge::Inside(context, {10, 0, 1}));

    context.scene().DestroyImmediate(obj);
    EXPECT_FLOAT_EQ(CityEdge::KeepInside(context, {18, 0, 0}, {99, 0, 0}, 0.5f).x, 99.0f)
        << "no edge, no hold";
    EXPECT_TRUE(CityEdge::Inside(context, {99, 0, 99}));
}

}  // namespace
}  // namespace lr
