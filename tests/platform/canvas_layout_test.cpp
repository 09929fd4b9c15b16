// The layout rules for anchored interface groups: a pinned box keeps its distance from its anchor
// as the screen changes shape, shrinks to fit and stays inside; a box stepping aside takes the
// nearest clear place or reports that there is none; a canvas lays out fixed groups first and
// makes floating groups and labels keep clear of them.
#include "platform/ui/canvas_layout.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "platform/ui/ui_anchor.hpp"

namespace lr {
namespace {

constexpr UiRect kDesign{{-500, -900}, {500, 900}};

bool Near(const UiRect& a, const UiRect& b) {
    const auto n = [](float x, float y) { return std::abs(x - y) < 0.01f; };
    return n(a.min.x, b.min.x) && n(a.min.y, b.min.y) && n(a.max.x, b.max.x) && n(a.max.y, b.max.y);
}

TEST(CanvasLayoutRules, APinnedBoxKeepsItsDistanceFromItsAnchor) {
    struct Case {
        const char* what;
        UiRect box;
        Vec2 anchor;
        UiRect to;
        UiRect expected;
        float scale;
    };
    const UiRect wide{{-900, -500}, {900, 500}};
    const std::vector<Case> cases = {
        {"top-left stays 20 from the corner",
         {{-480, 780}, {-280, 880}},
         {0, 1},
         wide,
         {{-880, 380}, {-680, 480}},
         1},
        {"top-right", {{280, 780}, {480, 880}}, {1, 1}, wide, {{680, 380}, {880, 480}}, 1},
        {"centred keeps its offset from the centre",
         {{-100, 100}, {100, 300}},
         {0.5f, 0.5f},
         wide,
         {{-100, 100}, {100, 300}},
         1},
        {"bottom edge", {{-200, -880}, {200, -700}}, {0.5f, 0}, wide, {{-200, -480}, {200, -300}}, 1},
        {"pushed back inside", {{-100, 600}, {100, 880}}, {0.5f, 0.5f}, wide, {{-100, 220}, {100, 500}}, 1},
        {"too wide: shrunk to fit",
         {{-1000, -100}, {1000, 100}},
         {0.5f, 0.5f},
         wide,
         {{-900, -90}, {900, 90}},
         0.9f},
    };
    for (const Case& c : cases) {
        float scale = 0.0f;
        const UiRect placed = canvas_layout::PinBox(c.box, c.anchor, kDesign, c.to, scale);
        EXPECT_TRUE(Near(placed, c.expected)) << c.what << ": " << placed.min.x << "," << placed.min.y
                                              << " .. " << placed.max.x << "," << placed.max.y;
        EXPECT_FLOAT_EQ(scale, c.scale) << c.what;
        EXPECT_TRUE(c.to.Contains(placed)) << c.what;
    }
}

TEST(CanvasLayoutRules, SteppingAsideTakesTheNearestClearPlace) {
    const UiRect area{{-500, -500}, {500, 500}};
    const std::vector<UiRect> obstacles = {{{-500, 300}, {500, 500}},   // a bar across the top
                                           {{200, -100}, {500, 300}}};  // a block on the right
    UiRect placed;
    // Already clear: stays.
    ASSERT_TRUE(canvas_layout::StepAside(UiRect::Around({-200, 0}, {100, 100}), area, obstacles, placed));
    EXPECT_TRUE(Near(placed, UiRect::Around({-200, 0}, {100, 100})));
    // Under the bar: the shortest way out is down, keeping the gap.
    ASSERT_TRUE(
        canvas_layout::StepAside(UiRect::Around({-200, 320}, {100, 100}), area, obstacles, placed, 8));
    EXPECT_TRUE(Near(placed, UiRect::Around({-200, 242}, {100, 100})));
    // In the corner between both: out of both at once.
    ASSERT_TRUE(canvas_layout::StepAside(UiRect::Around({300, 280}, {100, 100}), area, obstacles, placed));
    EXPECT_FALSE(placed.Overlaps(obstacles[0]));
    EXPECT_FALSE(placed.Overlaps(obstacles[1]));
    EXPECT_TRUE(area.Contains(placed));
    // Off the screen: brought back in.
    ASSERT_TRUE(canvas_layout::StepAside(UiRect::Around({-900, -900}, {100, 100}), area, obstacles, placed));
    EXPECT_TRUE(Near(placed, {{-500, -500}, {-400, -400}}));
    // No room anywhere: says so.
    const std::vector<UiRect> everything = {area};
    EXPECT_FALSE(canvas_layout::StepAside(UiRect::Around({0, 0}, {100, 100}), area, everything, placed));
}

class CanvasLayoutTest : public ::testing::Test {
protected:
    UiAnchor* Group(const char* name, Vec2 anchor, Vec2 centre, Vec2 size, bool floating = false) {
        GameObject* obj = context.scene().CreateObject(name, &canvas->transform());
        auto* a = obj->AddComponent<UiAnchor>();
        a->anchor = anchor;
        a->boxCenter = centre;
        a->boxSize = size;
        a->floating = floating;
        return a;
    }
    Context context;
    Canvas* canvas = [this] {
        Canvas* c = context.scene().CreateObject("Canvas")->AddComponent<Canvas>();
        c->referenceResolution = {1000, 1800};
        c->scaleMode = CanvasScaleMode::Expand;
        c->turnWithScreen = true;
        return c;
    }();
};

TEST_F(CanvasLayoutTest, FloatingGroupsAndLabelsKeepClearOfTheShownGroups) {
    UiAnchor* board = Group("Board", {1, 1}, {350, 700}, {300, 400});
    UiAnchor* message = Group("Message", {0.5f, 0.5f}, {0, 600}, {900, 300}, true);
    UiAnchor* sparks = Group("Sparks", {0.5f, 0.5f}, {0, 600}, {900, 300});
    sparks->moveWith = message;
    CanvasLayout layout;
    layout.Compute(*canvas, {500, 900});
    const CanvasLayout::Group* b = layout.GroupOf(board->gameObject());
    const CanvasLayout::Group* m = layout.GroupOf(message->gameObject());
    const CanvasLayout::Group* s = layout.GroupOf(sparks->gameObject());
    ASSERT_TRUE(b != nullptr && m != nullptr && s != nullptr);
    EXPECT_TRUE(Near(b->placed, UiRect::Around({350, 700}, {300, 400})))
        << "the design's own shape: where authored";
    EXPECT_FALSE(m->placed.Overlaps(b->placed)) << "the message steps out of the board's way";
    EXPECT_TRUE(m->clear);
    EXPECT_TRUE(Near(s->placed, m->placed)) << "the sparks go where their message goes";
    EXPECT_EQ(s->placement.to.x, m->placement.to.x);
    EXPECT_EQ(s->placement.to.y, m->placement.to.y);

    // A label asked for over the board moves off it; one where the message shows is not shown.
    UiRect label;
    ASSERT_TRUE(layout.PlaceLabel(UiRect::Around(b->placed.centre(), {80, 40}), label));
    EXPECT_FALSE(label.Overlaps(b->placed));
    UiRect second;
    ASSERT_TRUE(layout.PlaceLabel(UiRect::Around(b->placed.centre(), {80, 40}), second));
    EXPECT_FALSE(second.Overlaps(label)) << "labels keep clear of each other too";
    EXPECT_FALSE(layout.PlaceLabel(UiRect::Around(m->placed.centre(), {80, 40}), second));

    // Hidden groups make no one move: with the board hidden the message stays where authored.
    board->gameObject().SetActive(false);
    layout.Compute(*canvas, {500, 900});
    EXPECT_TRUE(Near(layout.GroupOf(message->gameObject())->placed, UiRect::Around({0, 600}, {900, 300})));
}

}  // namespace
}  // namespace lr
