// What the windowed game marks in the city, read from a real match of the shipped level played
// by the autopilot: a badge for every prop still standing (its value and carriers, filling as they
// arrive), each armed dome with the figures it hands over, the human leader, and the pointer to
// the nearest pit exactly while the human carries.
#include "app/game_readout.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "app/game_session.hpp"
#include "app/human_driver.hpp"
#include "carry/throw_trigger.hpp"
#include "crowd/crowd_leader.hpp"
#include "match/lootrun_manager.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr::app {
namespace {

TEST(WorldMarks, ReadFromAMatchAsItIsPlayed) {
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.Boot({std::string(LOOTRUN_SOURCE_DIR) + "/levels", 7}, error)) << error;
    AutopilotDriver bot(7);
    MarkReader reader;
    WorldMarks marks;
    bool sawFilling = false;
    bool sawPointer = false;
    size_t propsAtStart = 0;
    for (int frame = 0; frame < 2400; ++frame) {
        session.Step(bot.Next(session));
        reader.Read(session.context(), marks);
        const CrowdLeader* human = CrowdLeader::Human(session.context());
        if (human == nullptr) {
            continue;
        }
        ASSERT_TRUE(marks.hasYou);
        EXPECT_FLOAT_EQ(marks.you.x, human->transform().position().x);
        if (propsAtStart == 0 && frame >= 10) {  // the level has started its domes
            propsAtStart = marks.props.size();
            EXPECT_GE(marks.domes.size(), 4u) << "every armed dome of the level";
            for (const DomeMark& d : marks.domes) {
                EXPECT_GT(d.members, 0);
            }
        }
        for (const PropMark& p : marks.props) {
            EXPECT_GT(p.value, 0.0f);
            EXPECT_GE(p.arrived, 0);
            EXPECT_LE(p.arrived, p.needed);
            sawFilling = sawFilling || (p.arrived > 0 && p.arrived < p.needed);
        }
        // The pointer shows the nearest pit exactly while the human carries.
        EXPECT_EQ(marks.pointer == PointerGoal::Pit, !human->carriedObjects.empty()) << "frame " << frame;
        if (marks.pointer == PointerGoal::Pit) {
            sawPointer = true;
            float nearest = std::numeric_limits<float>::infinity();
            session.context().scene().ForEachObject([&](GameObject& obj) {
                if (const ThrowTrigger* pit = obj.GetComponent<ThrowTrigger>();
                    pit != nullptr && obj.activeInHierarchy()) {
                    nearest = std::min(nearest,
                                       HorizontalDistance(human->transform().position(), pit->TargetPoint()));
                }
            });
            EXPECT_FLOAT_EQ(HorizontalDistance(human->transform().position(), marks.pointerTarget), nearest);
        }
    }
    EXPECT_GT(propsAtStart, 20u) << "the shipped city's props";
    EXPECT_LT(marks.props.size(), propsAtStart) << "props carried away lose their badges";
    EXPECT_TRUE(sawFilling) << "a badge whose carriers were still arriving";
    EXPECT_TRUE(sawPointer);
}

}  // namespace
}  // namespace lr::app
