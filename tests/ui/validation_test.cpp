// Authored interface data that would make the game read outside a list is reported through the
// components' validation, for the level loader and checker to ask of every component.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hud_fixture.hpp"
#include "ui/ending_sequence.hpp"
#include "ui/special_message.hpp"

namespace lr::test {
namespace {

// Each case breaks one list and expects the error to name both the faulty field and the
// component's type, since an author needs the two together to find the data to correct.
TEST(UiValidation, IncompleteListsAreReported) {
    struct Case {
        const char* what;
        std::function<Component*(UiTestWorld&)> make;  // a component with one fault
        const char* mentions;
    };
    // The complete starting point: two messages, two colours and one icon in each of three sets. A
    // case then breaks a single list, so the error can only come from that list.
    const auto message = [](UiTestWorld& w) {
        auto* m = w.Child("Message")->AddComponent<SpecialMessage>();
        m->messages = {"Nice", "Great"};
        m->colors = {Color{}, Color{}};
        m->emojis_0 = m->emojis_1 = m->emojis_2 = {"smile"};
        return m;
    };
    const std::vector<Case> cases = {
        {"no messages",
         [&](UiTestWorld& w) {
             auto* m = message(w);
             m->messages.clear();
             return m;
         },
         "messages"},
        {"fewer colours than messages",
         [&](UiTestWorld& w) {
             auto* m = message(w);
             // Leaves one colour against two messages.
             m->colors.pop_back();
             return m;
         },
         "colors"},
        {"empty middle icon set",
         [&](UiTestWorld& w) {
             auto* m = message(w);
             // The outer two sets keep their icon, so a check that looked only at the first or
             // last set would miss this.
             m->emojis_1.clear();
             return m;
         },
         "emojis_1"},
        {"one label colour",
         [](UiTestWorld& w) {
             // The Hud is a local of this lambda while the returned component is used after it
             // ends, so the component has to belong to the world and not to the Hud.
             Hud hud(w, 1);
             hud.ui->addCashColors.pop_back();
             return hud.ui;
         },
         "addCashColors"},
        {"HUD row with one background colour",
         [](UiTestWorld& w) {
             Hud hud(w, 2);
             // The HUD asks each row for its own error and puts the row's index in front, so the
             // second of two rows is reported as scoreBoard[1].
             hud.rows[1]->bgColors.pop_back();
             return hud.ui;
         },
         "scoreBoard[1]"},
        {"result rows without their anchors",
         [](UiTestWorld& w) {
             auto* e = w.Child("Ending")->AddComponent<EndingSequence>();
             // One row against no anchors: the two lists are compared by length before any row is
             // looked at.
             e->scoreBoard.emplace_back(MakeRow(w, "Place2"));
             return e;
         },
         "offstageAnchors"},
    };
    for (const Case& c : cases) {
        UiTestWorld world;
        const Component* component = c.make(world);
        const std::string error = component->ValidationError();
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(component->TypeName()), std::string::npos) << c.what << ": " << error;
    }
}

// The counterpart of the test above: validation that rejected everything would pass there and fail
// here.
TEST(UiValidation, CompleteAuthoringPasses) {
    UiTestWorld world;
    Hud hud(world, 3);
    // Called through the Component base, as a checker that knows no concrete types would do it.
    EXPECT_EQ(static_cast<const Component&>(*hud.ui).ValidationError(), "");
    for (const ScoreboardElement* row : hud.rows) {
        EXPECT_EQ(row->ValidationError(), "");
    }
}

}  // namespace
}  // namespace lr::test
