// The pointer feed and the floating joystick: drag offsets over the radius, the dead zone, the unit
// clamp, presses that last one frame, and the axis override that keyboards and bots steer with.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/input/floating_joystick.hpp"
#include "platform/input/input.hpp"

namespace lr {
namespace {

// The table pins the order of the shaping: divide by the radius, zero what lies within the dead
// zone, then shorten what is longer than 1. The dead zone's edge counts as inside, since (6, 8)
// over 100 has length 0.1 and reads zero. Past it the value is not stretched: -20 over 100 stays
// -0.2.
TEST(FloatingJoystick, DragOffsetBecomesAxesWithDeadZoneAndUnitClamp) {
    struct Case {
        const char* what;
        Vec2 offset;
        float radius;
        float deadZone;
        Vec2 expected;
    };
    const float diag = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"no drag", {0, 0}, 100, 0, {0, 0}},
        {"half right", {50, 0}, 100, 0, {0.5f, 0}},
        {"full up", {0, 100}, 100, 0, {0, 1}},
        {"beyond the rim is clamped to unit length", {300, 0}, 100, 0, {1, 0}},
        {"diagonal beyond the rim keeps its direction", {-200, -200}, 100, 0, {-diag, -diag}},
        {"diagonal inside the rim is not rescaled", {30, 40}, 100, 0, {0.3f, 0.4f}},
        {"inside the dead zone reads zero", {9, 0}, 100, 0.1f, {0, 0}},
        {"exactly on the dead zone reads zero", {6, 8}, 100, 0.1f, {0, 0}},
        {"past the dead zone keeps the raw offset", {0, -20}, 100, 0.1f, {0, -0.2f}},
        {"a radius of zero gives no deflection", {50, 50}, 0, 0, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vec2 axes = FloatingJoystick::AxesFromOffset(c.offset, c.radius, c.deadZone);
        EXPECT_NEAR(axes.x, c.expected.x, 1e-6f) << c.what;
        EXPECT_NEAR(axes.y, c.expected.y, 1e-6f) << c.what;
        EXPECT_LE(axes.x * axes.x + axes.y * axes.y, 1.0f + 1e-6f) << c.what;
    }
}

// Members are built in the order they are declared, so context must stay first: input and stick
// are both obtained from it.
class JoystickTest : public ::testing::Test {
protected:
    Context context;
    Input& input = Input::Of(context);
    FloatingJoystick* stick = context.scene().CreateObject("Joystick")->AddComponent<FloatingJoystick>();
};

TEST_F(JoystickTest, AppearsWhereTheFingerGoesDownAndFollowsTheDrag) {
    stick->radius = 80.0f;
    EXPECT_FALSE(stick->isVisible());
    // The first flag says the pointer is held, the second that it went down in this frame; the
    // press is what sets the centre.
    input.SetPointer(true, true, {200, 300});
    EXPECT_TRUE(stick->isVisible());
    EXPECT_EQ(stick->center(), (Vec2{200, 300}));
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
    // Ends the frame of the press, so that the next position counts as a drag.
    context.RunFrame();

    input.SetPointer(true, false, {240, 240});
    // The offset from the centre is (40, -60), which over 80 gives (0.5, -0.75). Its length is
    // about 0.9, so nothing is clamped and the handle sits right under the finger: 200 + 0.5 * 80
    // = 240.
    EXPECT_FLOAT_EQ(stick->Horizontal(), 40.0f / 80.0f);
    EXPECT_FLOAT_EQ(stick->Vertical(), -60.0f / 80.0f);
    EXPECT_EQ(stick->center(), (Vec2{200, 300})) << "only a new press moves the joystick";
    EXPECT_NEAR(stick->handlePosition().x, 240.0f, 1e-4f);
    EXPECT_NEAR(stick->handlePosition().y, 240.0f, 1e-4f);

    input.SetPointer(false, false, {240, 240});
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.0f);
    EXPECT_FALSE(stick->isVisible());
}

TEST_F(JoystickTest, PressLastsOneFrameAndAlwaysHolds) {
    input.SetPointer(false, true, {10, 10});
    EXPECT_TRUE(input.pointerPressedThisFrame());
    EXPECT_TRUE(input.pointerHeld()) << "a press holds the pointer down in its frame";
    context.RunFrame();
    EXPECT_FALSE(input.pointerPressedThisFrame());
    context.RunFrame();
    EXPECT_FALSE(input.pointerPressedThisFrame());
}

TEST_F(JoystickTest, AxisOverrideSteersOnlyWhileHeldAndPassesTheSameShaping) {
    stick->deadZone = 0.25f;
    // The override is longer than 1 and is cut to unit length like a drag: (3, 4) has length 5 and
    // becomes (0.6, 0.8).
    input.SetAxisOverride({3, 4});
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f) << "released pointer: no steering";

    input.SetPointer(true, true, {0, 0});
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.6f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0.8f);

    input.SetAxisOverride({0.2f, 0});
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f) << "the dead zone applies to the override too";

    input.ClearAxisOverride();
    // The press at (0, 0) set the centre, so the offset is 50. The expected value holds only while
    // the default radius is at least 50 and below 200; otherwise the clamp or the dead zone of
    // 0.25 would change it.
    input.SetPointer(true, false, {50, 0});
    EXPECT_FLOAT_EQ(stick->Horizontal(), 50.0f / stick->radius) << "back to the finger's drag";
}

TEST_F(JoystickTest, DisabledJoystickReadsZero) {
    input.SetPointer(true, true, {0, 0});
    input.SetPointer(true, false, {100, 0});
    // Makes sure there is a deflection to lose, or the zero below would prove nothing.
    ASSERT_GT(stick->Horizontal(), 0.0f);
    stick->enabled = false;
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0.0f);
    EXPECT_FALSE(stick->isVisible());
}

}  // namespace
}  // namespace lr
