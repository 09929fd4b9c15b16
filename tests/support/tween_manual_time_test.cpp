/*
 * Checks the driver that moves chosen tweens forward in coarse steps of real time, for a
 * stop-motion look. LazyInit creates its single object, which survives scene changes, while
 * UseStopMotion hands a tween over and needs no earlier LazyInit. The driver's instance and step
 * length are kept in Statics, reached through the context. A tween may report the same value on
 * many frames, so the tests record every update and reduce the list to distinct values before
 * counting steps.
 */
#include "support/tween_manual_time.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/tween_extensions.hpp"

namespace lr {
namespace {

// A build list of two scenes that each hold one plain object.
class TwoScenes final : public SceneSource {
public:
    size_t SceneCount() const override { return 2; }
    bool LoadScene(Context& context, size_t index, std::string&) override {
        context.scene().CreateObject("scene " + std::to_string(index));
        return true;
    }
};

// Lists the objects that carry a driver, so a test can check both how many there are and that the
// same one survived.
std::vector<GameObject*> Drivers(Context& context) {
    std::vector<GameObject*> found;
    context.scene().ForEachObject([&found](GameObject& obj) {
        if (obj.GetComponent<TweenManualTime>() != nullptr) {
            found.push_back(&obj);
        }
    });
    return found;
}

// The distinct values a tween showed, in order.
std::vector<float> VisibleSteps(const std::vector<float>& updates) {
    std::vector<float> steps;
    for (const float v : updates) {
        // Only neighbouring repeats are merged, so 0, 0, 0.1, 0.1 becomes 0, 0.1. Exact comparison
        // is enough, because a held value is reported again unchanged.
        if (steps.empty() || steps.back() != v) {
            steps.push_back(v);
        }
    }
    return steps;
}

TEST(TweenManualTime, LazyInitMakesOnePersistentStaticDriver) {
    Context context;
    context.SetSceneSource(std::make_shared<TwoScenes>());
    ASSERT_TRUE(context.LoadSceneNow(0));
    TweenManualTime::LazyInit(context);
    TweenManualTime::LazyInit(context);
    ASSERT_EQ(Drivers(context).size(), 1u);
    GameObject* driver = Drivers(context)[0];
    EXPECT_EQ(driver->name, "~TweenManualTime");
    EXPECT_TRUE(driver->isStatic);
    EXPECT_EQ(TweenManualTime::Statics(context).instance.Get(), driver->GetComponent<TweenManualTime>());
    EXPECT_TRUE(TweenManualTime::Statics(context).instance->alreadyHaveInstance() == false);
    context.RunFrame();
    context.LoadScene(1);
    // The scene change requested above is carried out by this frame.
    context.RunFrame();
    ASSERT_EQ(context.currentSceneIndex(), 1);
    // Comparing the pointer shows that the driver was kept, not destroyed and made again.
    EXPECT_EQ(Drivers(context), std::vector<GameObject*>{driver});
    EXPECT_TRUE(TweenManualTime::Statics(context).instance);
}

TEST(TweenManualTime, ASecondPlacedDriverRemovesOnlyItself) {
    Context context;
    TweenManualTime::LazyInit(context);
    GameObject* placed = context.scene().CreateObject("placed");
    TweenManualTime* copy = placed->AddComponent<TweenManualTime>();
    EXPECT_TRUE(copy->alreadyHaveInstance());
    context.RunFrame();
    // Only the extra component goes. Its object may hold other things, so it has to stay.
    EXPECT_TRUE(placed->IsAlive());
    EXPECT_EQ(placed->GetComponent<TweenManualTime>(), nullptr);
    EXPECT_EQ(Drivers(context).size(), 1u);
}

class StopMotionTest : public ::testing::TestWithParam<float> {};

TEST_P(StopMotionTest, OneSecondTweenTakesTenStepsInRealTime) {
    Context context;
    // At a scale of 0 the game's time stands still, so the tween can only advance if its steps
    // follow real time.
    context.time().timeScale = GetParam();
    std::vector<float> updates;
    int completions = 0;
    UseStopMotion(context, context.tweens()
                               .Value(0.0f, 1.0f, 1.0f)
                               .setOnUpdate([&updates](float v) { updates.push_back(v); })
                               .setOnComplete([&completions] { ++completions; }));
    // Ten steps of 0.1 real seconds each, plus the frame that applies each step.
    context.RunFrames(120);
    const std::vector<float> steps = VisibleSteps(updates);
    ASSERT_EQ(steps.size(), 11u);  // the resting 0, then ten steps
    for (size_t i = 0; i < steps.size(); ++i) {
        // Step 3, for example, should show 0.3; the tolerance allows for rounding in the repeated
        // additions.
        EXPECT_NEAR(steps[i], 0.1f * static_cast<float>(i), 1e-4f);
    }
    EXPECT_EQ(steps.back(), 1.0f);
    EXPECT_EQ(completions, 1);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, StopMotionTest, ::testing::Values(1.0f, 0.0f));

TEST(TweenManualTime, StepLengthIsReadAfreshEachStep) {
    Context context;
    std::vector<float> updates;
    // Over 10 seconds a step of 0.1 moves the value by 0.01 and a step of 0.5 moves it by 0.05.
    UseStopMotion(context, context.tweens().Value(0.0f, 1.0f, 10.0f).setOnUpdate([&updates](float v) {
        updates.push_back(v);
    }));
    context.RunFrames(8);  // the first 0.1 step has been applied
    // The change comes while a wait is already running, so that wait keeps its old length and the
    // new one counts from the step after it.
    TweenManualTime::Statics(context).deltaTime = 0.5f;
    context.RunFrames(40);  // the pending wait ends, then one 0.5 step
    const std::vector<float> steps = VisibleSteps(updates);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_NEAR(steps[1], 0.01f, 1e-5f);
    // The two steps add up: (0.1 + 0.5) / 10 = 0.06.
    EXPECT_NEAR(steps[2], 0.06f, 1e-5f);
}

TEST(TweenManualTime, OrdinaryTweensIgnoreTheDriver) {
    Context context;
    TweenManualTime::LazyInit(context);
    std::vector<float> updates;
    context.tweens().Value(0.0f, 1.0f, 1.0f).setOnUpdate([&updates](float v) { updates.push_back(v); });
    context.RunFrames(6);
    // A new value on each of the six frames means normal frame time; a tween held to 0.1 second
    // steps would show fewer.
    EXPECT_EQ(VisibleSteps(updates).size(), 6u);
}

}  // namespace
}  // namespace lr
