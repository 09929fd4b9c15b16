/*
 * Checks the handles that remember a tween by its id, and the helpers that tie delayed calls and
 * phases to the life of a component. Tests start tweens on their own context's engine, run frames
 * to advance time and compare what the callbacks recorded. setTweenId stores a tween's id in a
 * handle and cancels the different tween it held before. A handle looks its tween up by id on each
 * call, so a finished or cancelled tween simply reads as absent. Because slots are reused, an id
 * also carries a counter that tells the new tween from the old.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"
#include "support/tween_extensions.hpp"
#include "support/tween_id.hpp"
#include "support/tween_phase.hpp"

namespace lr {
namespace {

// An empty component that gives After an owner whose life it can follow.
class Probe final : public Component {
    LR_COMPONENT(Probe)
};

// Counts the steps a phase gives it.
class Stepper final : public Component {
    LR_COMPONENT(Stepper)
public:
    void Step(float t) { updates.push_back(t); }
    void Done() { ++completions; }
    std::vector<float> updates;
    // Raised by Done and also by the completion lambda in the phase test, so a component that gets
    // both ends at 2.
    int completions = 0;
};

struct Recorder {
    std::vector<float> updates;
    int completions = 0;
};

// The callbacks hold the recorder by reference, so it must outlive the tween's last step. The
// value runs from 0 to 1, so each recorded number is also the tween's progress.
TweenDescr& RecordedTween(TweenEngine& engine, Recorder& rec, float duration) {
    return engine.Value(0.0f, 1.0f, duration)
        .setOnUpdate([&rec](float v) { rec.updates.push_back(v); })
        .setOnComplete([&rec] { ++rec.completions; });
}

class TweenHandleTest : public ::testing::Test {
protected:
    Context context;
    // Bound to the context declared above; members are initialised in declaration order, so these
    // two must not be swapped.
    TweenEngine& engine = context.tweens();
};

TEST_F(TweenHandleTest, EmptyAndMinusOneHandlesAreInert) {
    Recorder bystander;
    TweenDescr& running = RecordedTween(engine, bystander, 1.0f);
    const int runningId = running.uniqueId();
    // One handle holds no id and the other holds -1. Both unwrap to NULL_TWEEN_ID, although only
    // the second has a value in ID.
    const TweenID handles[] = {TweenID{}, TweenID{-1}};
    for (const TweenID& handle : handles) {
        SCOPED_TRACE(handle.ID.has_value() ? "from -1" : "empty");
        EXPECT_EQ(handle.unwrapValue(), TweenID::NULL_TWEEN_ID);
        EXPECT_EQ(static_cast<int32_t>(handle), -1);
        EXPECT_FALSE(handle.isTweening(context.tweens()));
        EXPECT_TRUE(handle.isNotTweening(context.tweens()));
        EXPECT_EQ(handle.tween(context.tweens()), nullptr);
        EXPECT_EQ(handle.UpdateRatio(context.tweens(), 0.5f), nullptr);
        handle.Cancel(context.tweens());
        handle.SkipToEnd(context.tweens());
    }
    EXPECT_TRUE(TweenID{-1}.ID.has_value());
    EXPECT_FALSE(TweenID{}.ID.has_value());
    // Nothing reached the running tween.
    EXPECT_TRUE(engine.IsTweening(runningId));
    // A SkipToEnd that reached this tween would have recorded a value at once, even though no
    // frame has run.
    EXPECT_TRUE(bystander.updates.empty());
}

TEST_F(TweenHandleTest, SetTweenIdReplacesTheRunningTween) {
    TweenID handle;
    Recorder first;
    Recorder second;
    setTweenId(RecordedTween(engine, first, 1.0f), handle);
    // The copy keeps the first id after the handle moves on, so the replaced tween can still be
    // asked about.
    const TweenID firstHandle = handle;
    context.RunFrames(5);
    ASSERT_TRUE(handle.isTweening(context.tweens()));
    TweenDescr& replacement = RecordedTween(engine, second, 0.5f);
    // The descriptor comes back unchanged, so the call can sit inside a chain of setters.
    EXPECT_EQ(&setTweenId(replacement, handle), &replacement);
    EXPECT_EQ(handle.unwrapValue(), replacement.uniqueId());
    EXPECT_FALSE(firstHandle.isTweening(context.tweens()));
    EXPECT_EQ(handle.tween(context.tweens()), &replacement);
    const size_t firstUpdates = first.updates.size();
    context.RunFrames(60);
    EXPECT_EQ(first.updates.size(), firstUpdates);
    // Replacing a tween cancels it without running its completion callback.
    EXPECT_EQ(first.completions, 0);
    EXPECT_EQ(second.completions, 1);
    EXPECT_EQ(second.updates.back(), 1.0f);
    // The handle keeps the old id after the end, and it reads as not tweening.
    EXPECT_EQ(handle.unwrapValue(), replacement.uniqueId());
    EXPECT_TRUE(handle.isNotTweening(context.tweens()));
    EXPECT_EQ(handle.tween(context.tweens()), nullptr);
}

TEST_F(TweenHandleTest, SettingTheSameTweenTwiceKeepsItRunning) {
    TweenID handle;
    Recorder rec;
    TweenDescr& tween = RecordedTween(engine, rec, 0.2f);
    setTweenId(tween, handle);
    // The handle already holds this id. Cancelling the old id without comparing first would end
    // the very tween being stored.
    setTweenId(tween, handle);
    EXPECT_TRUE(handle.isTweening(context.tweens()));
    context.RunFrames(20);
    EXPECT_EQ(rec.completions, 1);
}

TEST_F(TweenHandleTest, StaleHandleNeverTouchesTheSlotsNewTween) {
    TweenID stale;
    Recorder old;
    setTweenId(RecordedTween(engine, old, 0.05f), stale);
    context.RunFrames(10);
    ASSERT_EQ(old.completions, 1);
    Recorder fresh;
    TweenDescr& next = RecordedTween(engine, fresh, 1.0f);
    // The freed slot is handed out again, with a new counter.
    ASSERT_EQ(next.uniqueId() & 0xffff, stale.unwrapValue() & 0xffff);
    // The low 16 bits match while the whole ids differ, so a lookup by slot alone would let the
    // stale handle cancel or skip the new tween.
    ASSERT_NE(next.uniqueId(), stale.unwrapValue());
    EXPECT_FALSE(stale.isTweening(context.tweens()));
    EXPECT_EQ(stale.tween(context.tweens()), nullptr);
    EXPECT_EQ(stale.UpdateRatio(context.tweens(), 1.0f), nullptr);
    stale.Cancel(context.tweens());
    stale.SkipToEnd(context.tweens());
    EXPECT_TRUE(engine.IsTweening(next.uniqueId()));
    context.RunFrames(70);
    EXPECT_EQ(fresh.completions, 1);
}

TEST_F(TweenHandleTest, SkipToEndDeliversTheEndOnceWithoutCompletion) {
    TweenID handle;
    Recorder rec;
    setTweenId(RecordedTween(engine, rec, 1.0f), handle);
    context.RunFrames(3);
    const size_t before = rec.updates.size();
    handle.SkipToEnd(context.tweens());
    // Skipping calls the update callback right away, without waiting for a frame, and then ends
    // the tween.
    ASSERT_EQ(rec.updates.size(), before + 1);
    EXPECT_EQ(rec.updates.back(), 1.0f);
    EXPECT_TRUE(handle.isNotTweening(context.tweens()));
    context.RunFrames(90);
    EXPECT_EQ(rec.updates.size(), before + 1);
    EXPECT_EQ(rec.completions, 0);
}

TEST_F(TweenHandleTest, UpdateRatioJumpsAndStepsAtOnce) {
    TweenID handle;
    Recorder rec;
    TweenDescr& tween = RecordedTween(engine, rec, 2.0f);
    setTweenId(tween, handle);
    // Before any frame the current step is 0: the value lands exactly on the ratio.
    EXPECT_EQ(&UpdateRatio(tween, 0.25f), &tween);
    // The callback ran inside the call itself, since no frame has passed yet.
    ASSERT_EQ(rec.updates.size(), 1u);
    EXPECT_FLOAT_EQ(rec.updates.back(), 0.25f);
    context.RunFrame();
    // Later jumps include the frame's step; the ratio is not clamped before the step.
    EXPECT_EQ(handle.UpdateRatio(context.tweens(), 0.5f), &tween);
    // Half of 2 seconds is 1 second, and the frame's step is added on top: with a step of 0.02 the
    // result would be 1.02 / 2 = 0.51.
    EXPECT_FLOAT_EQ(rec.updates.back(), (1.0f + context.time().deltaTime) / 2.0f);
    // A ratio of 3 lies far beyond the end, but the value shown stops at 1 and this call does not
    // run the completion callback.
    handle.UpdateRatio(context.tweens(), 3.0f);
    EXPECT_EQ(rec.updates.back(), 1.0f);
    EXPECT_EQ(rec.completions, 0);
}

TEST_F(TweenHandleTest, AfterRunsOnceAndOnlyWhileTheObjectLives) {
    GameObject* keeper = context.scene().CreateObject("keeper");
    GameObject* doomed = context.scene().CreateObject("doomed");
    const Probe& keep = *keeper->AddComponent<Probe>();
    const Probe& gone = *doomed->AddComponent<Probe>();
    int plain = 0;
    int withArg = 0;
    bool argEmpty = false;
    int fromDoomed = 0;
    After(keep, 0.5f, [&plain] { ++plain; });
    After(keep, 0.5f, [&](Object* arg) {
        ++withArg;
        // The overload that takes an argument is called with null, as After was given no object to
        // pass on.
        argEmpty = arg == nullptr;
    });
    After(gone, 0.5f, [&fromDoomed] { ++fromDoomed; });
    After(gone, 0.5f, [&fromDoomed](Object*) { ++fromDoomed; });
    context.RunFrames(10);
    // The owner goes while its calls are still waiting, so both are dropped when their time comes.
    context.scene().Destroy(doomed);
    context.RunFrames(15);
    EXPECT_EQ(plain, 0);
    context.RunFrames(35);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(withArg, 1);
    EXPECT_TRUE(argEmpty);
    EXPECT_EQ(fromDoomed, 0);
    // Running on for longer than another delay shows that the call does not repeat.
    context.RunFrames(60);
    EXPECT_EQ(plain, 1);
}

TEST_F(TweenHandleTest, PhaseStepsReachTheirComponentOnlyWhileItLives) {
    auto* kept = context.scene().CreateObject("kept")->AddComponent<Stepper>();
    auto* doomed = context.scene().CreateObject("doomed")->AddComponent<Stepper>();
    int keptLater = 0;
    int doomedLater = 0;
    for (auto [s, later] : {std::pair{kept, &keptLater}, std::pair{doomed, &doomedLater}}) {
        // RunPhase reports its end through Done and the WhileAlive tween through its lambda, so a
        // component that lives on collects two completions.
        RunPhase(*s, 0.5f, &Stepper::Step, &Stepper::Done);
        WhileAlive(*s, context.tweens().Value(0.0f, 1.0f, 0.5f), NoStep{},
                   [](Stepper& me) { ++me.completions; });
        // The init-capture copies the pointer, because a structured binding cannot be captured by
        // its plain name before C++20.
        AfterWhileAlive(*s, 0.5f, [later = later](Stepper&) { ++*later; });
    }
    context.RunFrames(10);
    // The steps must have reached this component before it goes, or the later silence would prove
    // nothing. It is read here because the pointer is not valid after the destruction.
    ASSERT_FALSE(doomed->updates.empty());
    // The component goes, its object stays: only the Ref stands between the steps and freed memory.
    context.scene().Destroy(doomed);
    context.RunFrames(50);
    EXPECT_EQ(kept->updates.back(), 1.0f);
    EXPECT_EQ(kept->completions, 2);
    EXPECT_EQ(keptLater, 1);
    EXPECT_EQ(doomedLater, 0);
    // The tweens of the destroyed component must not linger in the engine either.
    EXPECT_EQ(context.tweens().RunningCount(), 0u);
}

}  // namespace
}  // namespace lr
