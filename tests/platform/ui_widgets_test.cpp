// Widget state as front ends and tests read it: button presses, fill amounts, canvas mapping.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/component_registry.hpp"
#include "platform/core/context.hpp"
#include "platform/platform_components.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace lr {
namespace {

TEST(UiButton, PressCountsOnlyWhenInteractableActiveAndEnabled) {
    struct Case {
        const char* what;
        bool interactable;
        bool objectActive;
        bool parentActive;
        bool componentEnabled;
        bool counts;
    };
    const std::vector<Case> cases = {
        {"ready", true, true, true, true, true},
        {"not interactable", false, true, true, true, false},
        {"object hidden", true, false, true, true, false},
        {"parent hidden", true, true, false, true, false},
        {"component disabled", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        Context context;
        GameObject* parent = context.scene().CreateObject("Panel");
        GameObject* obj = context.scene().CreateObject("Button", &parent->transform());
        auto* button = obj->AddComponent<UiButton>();
        int clicks = 0;
        button->onClick.Subscribe(*button, [&clicks] { ++clicks; });
        button->interactable = c.interactable;
        obj->SetActive(c.objectActive);
        parent->SetActive(c.parentActive);
        button->enabled = c.componentEnabled;

        EXPECT_EQ(button->Click(), c.counts) << c.what;
        EXPECT_EQ(clicks, c.counts ? 1 : 0) << c.what;
    }
}

TEST(UiButton, HandlersRunInOrderAndGoneOwnersAreSkipped) {
    Context context;
    auto* button = context.scene().CreateObject("Button")->AddComponent<UiButton>();
    GameObject* listenerA = context.scene().CreateObject("A");
    GameObject* listenerB = context.scene().CreateObject("B");
    std::string calls;
    button->onClick.Subscribe(*listenerA, [&calls] { calls += 'a'; });
    button->onClick.Subscribe(*listenerB, [&calls] { calls += 'b'; });

    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, "ab");

    context.scene().DestroyImmediate(listenerA);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(calls, "abb");
}

TEST(UiImage, FillAmountStaysWithinZeroAndOne) {
    struct Case {
        float set;
        float expected;
    };
    const std::vector<Case> cases = {
        {0.25f, 0.25f},
        {0.0f, 0.0f},
        {1.0f, 1.0f},
        {1.5f, 1.0f},
        {-0.5f, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    Context context;
    auto* image = context.scene().CreateObject("Ring")->AddComponent<UiImage>();
    EXPECT_EQ(image->fillAmount(), 1.0f) << "a new image is drawn whole";
    for (const Case& c : cases) {
        image->SetFillAmount(c.set);
        EXPECT_EQ(image->fillAmount(), c.expected) << c.set;
    }
}

TEST(Canvas, ScaleFollowsWidthHeightOrTheirBlend) {
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    };
    const std::vector<Case> cases = {
        {{1080, 1920}, 0.5f, 1.0f},                              // the reference screen itself
        {{540, 960}, 0.0f, 0.5f},                                // same shape, half size
        {{540, 960}, 1.0f, 0.5f},   {{2160, 1920}, 0.0f, 2.0f},  // twice as wide: width rules
        {{2160, 1920}, 1.0f, 1.0f},                              // height rules
        {{2160, 960}, 0.5f, 1.0f},                               // double and half cancel in log space
        {{0, 1920}, 0.5f, 1.0f},                                 // degenerate screen
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(c.screen), c.expected) << c.screen.x << "x" << c.screen.y;
    }
}

TEST(Canvas, ExpandFitsTheReferenceTurnedToTheScreensShape) {
    // A portrait design on portrait and landscape windows: the whole reference always fits, and a
    // landscape window measures it turned, so its interface is as large as on a tall window.
    struct Case {
        Vec2 screen;
        bool turn;
        float expected;
        Vec2 safeHalf;  // half the safe area, canvas units, with a 24-unit margin
    };
    const std::vector<Case> cases = {
        {{540, 960}, true, 0.5f, {516, 936}},             // the design's shape
        {{450, 1000}, true, 450.0f / 1080, {516, 1176}},  // a taller phone: width rules, room above and below
        {{768, 1024}, true, 1024.0f / 1920, {696, 936}},  // a squarer tablet: height rules
        {{1280, 720}, true, 720.0f / 1080, {936, 516}},   // landscape: 1920 x 1080 fits
        {{2560, 1080}, true, 1.0f, {1256, 516}},          // ultra-wide
        {{1280, 720}, false, 720.0f / 1920, {1682.67f, 936}},  // not turned: the design's height fills it
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.scaleMode = CanvasScaleMode::Expand;
        canvas.turnWithScreen = c.turn;
        canvas.safeMargin = 24.0f;
        EXPECT_FLOAT_EQ(canvas.ScaleFactor(c.screen), c.expected) << c.screen.x << "x" << c.screen.y;
        const UiRect safe = canvas.SafeArea(c.screen);
        EXPECT_NEAR(safe.max.x, c.safeHalf.x, 0.05f) << c.screen.x << "x" << c.screen.y;
        EXPECT_NEAR(safe.max.y, c.safeHalf.y, 0.05f) << c.screen.x << "x" << c.screen.y;
        EXPECT_FLOAT_EQ(safe.min.x, -safe.max.x);
    }
}

TEST(Canvas, ScreenPointsMapToCentredCanvasUnitsAndBack) {
    Canvas canvas;
    const Vec2 screen{540, 960};  // half the reference size: 2 canvas units per pixel
    const Vec3 centre = canvas.ScreenToCanvas({270, 480, 5}, screen);
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    EXPECT_FLOAT_EQ(centre.z, 5.0f);
    const Vec3 corner = canvas.ScreenToCanvas({540, 960, 0}, screen);
    EXPECT_FLOAT_EQ(corner.x, 540.0f);
    EXPECT_FLOAT_EQ(corner.y, 960.0f);
    const Vec3 back = canvas.CanvasToScreen(corner, screen);
    EXPECT_FLOAT_EQ(back.x, 540.0f);
    EXPECT_FLOAT_EQ(back.y, 960.0f);
}

TEST(UiWidgets, RegisteredUnderTheirTypeNames) {
    RegisterPlatformComponents();
    for (const char* name : {"Canvas", "UiText", "UiImage", "UiButton"}) {
        const auto component = ComponentRegistry::Global().Create(name);
        ASSERT_NE(component, nullptr) << name;
        EXPECT_STREQ(component->TypeName(), name);
    }
}

}  // namespace
}  // namespace lr
