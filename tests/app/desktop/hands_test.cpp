// The player's hands as game input: a drag steers in joystick radii (screen up is forward), keys
// steer while the pointer is up, and a press shorter than a game frame still reaches the game.
#include "app/desktop/hands.hpp"

#include <gtest/gtest.h>

namespace lr::desktop {
namespace {

TEST(Hands, ADragSteersInJoystickRadiiWithScreenUpAsForward) {
    struct Case {
        Vec2 to;
        float h;
        float v;
    };
    const Case cases[] = {
        {{300, 500}, 0.0f, 0.0f},   // where it went down
        {{350, 500}, 0.5f, 0.0f},   // half a radius right
        {{300, 400}, 0.0f, 1.0f},   // a radius up the screen: full forward
        {{300, 700}, 0.0f, -1.0f},  // past the reach: clamped
        {{100, 520}, -1.0f, -0.2f},
    };
    for (const Case& c : cases) {
        Hands hands;
        hands.PointerDown({300, 500});
        hands.PointerMove(c.to);
        const app::InputFrame in = hands.NextFrame(7, {}, 100.0f);
        EXPECT_EQ(in.frame, 7u);
        EXPECT_TRUE(in.held);
        EXPECT_FLOAT_EQ(in.h, c.h) << c.to.x << ", " << c.to.y;
        EXPECT_FLOAT_EQ(in.v, c.v) << c.to.x << ", " << c.to.y;
    }
}

TEST(Hands, APressShorterThanAFrameStillReachesTheGame) {
    Hands hands;
    hands.PointerDown({10, 10});
    hands.PointerUp();  // down and up between two game frames
    const app::InputFrame first = hands.NextFrame(1, {}, 100.0f);
    EXPECT_TRUE(first.pressed);
    EXPECT_FALSE(first.held);
    const app::InputFrame second = hands.NextFrame(2, {}, 100.0f);
    EXPECT_FALSE(second.pressed) << "a press counts once";
}

TEST(Hands, KeysSteerWhileThePointerIsUpAndPressLikeATouch) {
    Hands hands;
    const app::InputFrame down = hands.NextFrame(1, {0.0f, 1.0f}, 100.0f);
    EXPECT_TRUE(down.held);
    EXPECT_TRUE(down.pressed) << "the first key down starts the level as a touch would";
    EXPECT_FLOAT_EQ(down.v, 1.0f);
    const app::InputFrame held = hands.NextFrame(2, {-0.6f, 0.8f}, 100.0f);
    EXPECT_FALSE(held.pressed);
    EXPECT_FLOAT_EQ(held.h, -0.6f);
    EXPECT_FLOAT_EQ(held.v, 0.8f);
    const app::InputFrame released = hands.NextFrame(3, {}, 100.0f);
    EXPECT_FALSE(released.held);
    EXPECT_FLOAT_EQ(released.h, 0.0f);
    EXPECT_TRUE(hands.NextFrame(4, {1.0f, 0.0f}, 100.0f).pressed) << "a new key press presses again";

    // A held pointer wins over the keys.
    hands.PointerDown({0, 0});
    hands.PointerMove({-50, 0});
    const app::InputFrame both = hands.NextFrame(5, {1.0f, 0.0f}, 100.0f);
    EXPECT_FLOAT_EQ(both.h, -0.5f);
}

TEST(Hands, AJoystickWithoutReachStillGivesBoundedAxes) {
    Hands hands;
    hands.PointerDown({0, 0});
    hands.PointerMove({0, 0});
    const app::InputFrame in = hands.NextFrame(1, {}, 0.0f);
    EXPECT_FLOAT_EQ(in.h, 0.0f);  // no NaN from 0 / 0
    EXPECT_FLOAT_EQ(in.v, 0.0f);
}

}  // namespace
}  // namespace lr::desktop
