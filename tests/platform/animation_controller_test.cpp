// The animation controller: triggers and plays move the current state, time runs at the playback
// speed, and the request history keeps the latest entries in order.
#include <gtest/gtest.h>

#include <string>

#include "platform/animation/animation_controller.hpp"
#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

// Each test gets a fresh context with one controller on a scene object. The tests drive it through
// SetTrigger, Play and SetSpeed, let the context's frames advance its time, and read the outcome
// back from the current state, the state time and the request history.
class AnimationControllerTest : public ::testing::Test {
protected:
    Context context;
    // Members are initialised in declaration order, so context has to stay above this one.
    AnimationController* anim = context.scene().CreateObject("Figure")->AddComponent<AnimationController>();
};

TEST_F(AnimationControllerTest, StartsInTheDefaultStateWithNoHistory) {
    EXPECT_EQ(anim->currentState(), anim->defaultState);
    EXPECT_EQ(anim->historyCount(), 0u);
    EXPECT_EQ(anim->lastRequest(), nullptr);
}

TEST_F(AnimationControllerTest, TriggersAndPlaysMoveTheStateAndAreRecorded) {
    struct Step {
        AnimationRequest request;
        const char* name;
    };
    const Step steps[] = {
        {AnimationRequest::Trigger, "Jog"},    {AnimationRequest::Play, "CarryJog"},
        {AnimationRequest::Play, "CarryIdle"}, {AnimationRequest::Trigger, "Idle"},
        {AnimationRequest::Trigger, "Throw"},
    };
    for (const Step& s : steps) {
        // A frame before each request gives every step its own frame number, so a stale one in the
        // last request would show.
        context.RunFrame();
        if (s.request == AnimationRequest::Trigger) {
            anim->SetTrigger(s.name);
        } else {
            anim->Play(s.name);
        }
        EXPECT_EQ(anim->currentState(), s.name);
        ASSERT_NE(anim->lastRequest(), nullptr);
        EXPECT_EQ(anim->lastRequest()->frame, context.time().frameCount);
    }
    ASSERT_EQ(anim->historyCount(), std::size(steps));
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(anim->historyAt(i).request, steps[i].request) << i;
        EXPECT_EQ(anim->historyAt(i).name, steps[i].name) << i;
    }
}

TEST_F(AnimationControllerTest, HistoryKeepsOnlyTheLatestRequestsOldestFirst) {
    // Five requests too many push out T0 to T4, so entry i holds T(5 + i), while requestCount
    // still counts them all.
    const size_t total = AnimationController::kHistorySize + 5;
    for (size_t i = 0; i < total; ++i) {
        anim->SetTrigger("T" + std::to_string(i));
    }
    EXPECT_EQ(anim->requestCount(), total);
    ASSERT_EQ(anim->historyCount(), AnimationController::kHistorySize);
    for (size_t i = 0; i < anim->historyCount(); ++i) {
        EXPECT_EQ(anim->historyAt(i).name,
                  "T" + std::to_string(total - AnimationController::kHistorySize + i));
    }
    EXPECT_EQ(anim->lastRequest()->name, "T" + std::to_string(total - 1));
}

TEST_F(AnimationControllerTest, StateTimeRunsAtThePlaybackSpeedAndRestartsOnEntry) {
    anim->SetSpeed(1.5f);
    context.RunFrames(10);
    const float dt = context.time().deltaTime;
    // One deltaTime stands for all ten frames, so this expects a fixed step.
    EXPECT_NEAR(anim->stateTime(), 10 * dt * 1.5f, 1e-5f);
    anim->SetTrigger("Jog");
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.0f);
    anim->SetSpeed(0.0f);
    context.RunFrames(3);
    // Entering Jog reset the time, and three frames at speed zero add nothing to it.
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.0f);
    // Each stretch counts at the speed it was played at.
    anim->SetSpeed(2.0f);
    context.RunFrames(4);
    anim->SetSpeed(0.5f);
    context.RunFrames(2);
    // 4 frames at 2 and 2 at 0.5 make 9 dt. Scaling the whole time by the current speed would give
    // 3 dt.
    EXPECT_NEAR(anim->stateTime(), 4 * dt * 2.0f + 2 * dt * 0.5f, 1e-5f);
}

}  // namespace
}  // namespace lr
