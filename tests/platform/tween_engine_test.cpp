// The tween engine: ids that tell a stale tween from the slot's new one, value tweens and their
// callbacks, skip to end, object-bound tweens and delayed calls.
#include "platform/tween/tween_engine.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

// Callbacks hold a Record by reference, so it has to outlive the tween that writes to it, or the
// tween has to be cancelled first.
struct Record {
    std::vector<float> values;
    int completed = 0;
};

class TweenEngineTest : public ::testing::Test {
protected:
    // Returns the engine's own descriptor by reference, so a test can read its id or change
    // further settings before the first frame runs.
    TweenDescr& Recorded(Record& r, float duration) {
        return engine.Value(0.0f, 1.0f, duration)
            .setOnUpdate([&r](float v) { r.values.push_back(v); })
            .setOnComplete([&r] { ++r.completed; });
    }
    Context context;
    // Bound from context, so it must stay declared after it: members are initialised in the order
    // of their declaration.
    TweenEngine& engine = context.tweens();
};

TEST_F(TweenEngineTest, ValueTweenRunsLinearlyToItsExactEndThenCompletesOnce) {
    context.time().fixedStep = 0.125f;  // exact in binary: four steps make the half second
    Record r;
    engine.Value(2.0f, 4.0f, 0.5f).setOnUpdate([&r](float v) { r.values.push_back(v); }).setOnComplete([&r] {
        ++r.completed;
        r.values.push_back(-1.0f);  // marks where completion came
    });
    context.RunFrames(10);
    // Each step covers 0.125 / 0.5, a quarter of the way from 2 to 4, which is 0.5. The first
    // frame already advances the tween, so 2.0 itself is never reported, and the -1 mark shows
    // that completion follows the update with the end value.
    EXPECT_EQ(r.values, (std::vector<float>{2.5f, 3.0f, 3.5f, 4.0f, -1.0f}));
    EXPECT_EQ(r.completed, 1);
    EXPECT_EQ(engine.RunningCount(), 0u);
}

// An id holds the slot in its low 16 bits and a counter above them. The counter grows by one when
// the slot is used again, so an old id no longer matches the tween now living there.
TEST_F(TweenEngineTest, IdsCombineSlotAndCounterAndStaleIdsAreInert) {
    Record first;
    TweenDescr& a = Recorded(first, 0.05f);
    const int staleId = a.uniqueId();
    EXPECT_GE(staleId, 0);
    EXPECT_GT(staleId >> 16, 0);  // the counter part is set
    EXPECT_TRUE(engine.IsTweening(staleId));
    EXPECT_EQ(engine.Descr(staleId), &a);
    context.RunFrames(5);
    ASSERT_EQ(first.completed, 1);
    Record second;
    TweenDescr& b = Recorded(second, 1.0f);
    const int freshId = b.uniqueId();
    ASSERT_EQ(freshId & 0xffff, staleId & 0xffff);  // same slot again
    EXPECT_EQ((freshId >> 16) - (staleId >> 16), 1);
    EXPECT_FALSE(engine.IsTweening(staleId));
    EXPECT_EQ(engine.Descr(staleId), nullptr);
    engine.Cancel(staleId);
    engine.SkipToEnd(staleId);
    // Two negative ids, the live slot with a different counter, and slot 0xfff0 with counter 0.
    // None may match, and cancelling them must leave the fresh tween running, as the checks after
    // the loop confirm.
    for (const int bad : {-1, -12345, 0x7fff0000 | (freshId & 0xffff), 0xfff0}) {
        EXPECT_FALSE(engine.IsTweening(bad));
        EXPECT_EQ(engine.Descr(bad), nullptr);
        engine.Cancel(bad);
    }
    EXPECT_TRUE(engine.IsTweening(freshId));
    context.RunFrames(70);
    EXPECT_EQ(second.completed, 1);
}

TEST_F(TweenEngineTest, CancelStopsAtOnceWithoutCompletion) {
    Record r;
    const int id = Recorded(r, 1.0f).uniqueId();
    context.RunFrames(3);
    engine.Cancel(id);
    EXPECT_FALSE(engine.IsTweening(id));
    context.RunFrames(80);
    // One value for each of the three frames before the cancel. The 80 frames after it would have
    // been enough to finish the one-second tween.
    EXPECT_EQ(r.values.size(), 3u);
    EXPECT_EQ(r.completed, 0);
}

TEST_F(TweenEngineTest, CancelFromTheLastUpdateSuppressesCompletion) {
    Record r;
    int id = -1;
    TweenDescr& d = engine.Value(0.0f, 1.0f, 0.1f);
    id = d.uniqueId();
    d.setOnUpdate([&](float v) {
         r.values.push_back(v);
         // The end value is reported before completion is decided, so a cancel made inside this
         // very update still has to keep setOnComplete's callback from running.
         if (v >= 1.0f) {
             engine.Cancel(id);
         }
     }).setOnComplete([&r] { ++r.completed; });
    context.RunFrames(20);
    EXPECT_EQ(r.values.back(), 1.0f);
    EXPECT_EQ(r.completed, 0);
}

TEST_F(TweenEngineTest, SkipToEndShowsTheEndOnceAndCancels) {
    struct Case {
        const char* name;
        bool pingPong;
        float expected;
    };
    const Case cases[] = {{"one-shot", false, 1.0f}, {"ping-pong ends where it began", true, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tween refers to this Record, which dies at the end of the pass. That works because
        // SkipToEnd also cancels the tween, so nothing writes to the Record later.
        Record r;
        TweenDescr& d = Recorded(r, 1.0f);
        if (c.pingPong) {
            d.setLoopPingPong();
        }
        const int id = d.uniqueId();
        context.RunFrames(10);
        const size_t before = r.values.size();
        engine.SkipToEnd(id);
        ASSERT_EQ(r.values.size(), before + 1);
        // A ping-pong tween comes back to its start, so its end is 0 and not 1. The tolerance
        // allows for an end that is only nearly reached.
        EXPECT_NEAR(r.values.back(), c.expected, 0.02f);
        EXPECT_FALSE(engine.IsTweening(id));
        context.RunFrames(70);
        EXPECT_EQ(r.values.size(), before + 1);
        EXPECT_EQ(r.completed, 0);
    }
}

TEST_F(TweenEngineTest, ScaleAndLocalMoveRunFromTheirStartValues) {
    GameObject* obj = context.scene().CreateObject("obj");
    obj->transform().SetLocalScale({1, 1, 1});
    obj->transform().SetLocalPosition({0, 0, 0});
    int done = 0;
    engine.Scale(*obj, {3, 5, 1}, 1.0f).setOnComplete([&done] { ++done; });
    // The move starts from where the object is when the tween first runs.
    engine.MoveLocal(*obj, {10, 0, -10}, 0.5f).setOnComplete([&done] { ++done; });
    // Moved after the tween was made but before any frame. After 15 frames of 1/60 s, half of the
    // 0.5 s move is done: x is 2 + 8 / 2 = 6 and z is 2 - 12 / 2 = -4. A start kept from creation
    // would give 5 and -5. The one-second scale is a quarter done, so its x is 1 + 2 / 4 = 1.5.
    obj->transform().SetLocalPosition({2, 0, 2});
    context.RunFrames(15);
    EXPECT_NEAR(obj->transform().localPosition().x, 6.0f, 1e-3f);
    EXPECT_NEAR(obj->transform().localPosition().z, -4.0f, 1e-3f);
    EXPECT_NEAR(obj->transform().localScale().x, 1.5f, 1e-3f);
    EXPECT_NEAR(obj->transform().localScale().y, 2.0f, 1e-3f);
    context.RunFrames(60);
    EXPECT_EQ(obj->transform().localPosition(), (Vec3{10, 0, -10}));
    EXPECT_EQ(obj->transform().localScale(), (Vec3{3, 5, 1}));
    EXPECT_EQ(done, 2);
}

TEST_F(TweenEngineTest, ObjectBoundTweensOfADestroyedObjectNeverComplete) {
    GameObject* obj = context.scene().CreateObject("obj");
    int fired = 0;
    engine.DelayedCall(*obj, 0.2f, [&fired] { ++fired; });
    engine.DelayedCall(*obj, 0.2f, [&fired](Object*) { ++fired; });
    engine.Scale(*obj, {2, 2, 2}, 0.2f).setOnComplete([&fired] { ++fired; });
    engine.MoveLocal(*obj, {1, 1, 1}, 0.2f).setOnComplete([&fired] { ++fired; });
    // Three frames are 0.05 s, so all four tweens have started but none is due when the object is
    // destroyed. The 30 frames that follow run well past their 0.2 s.
    context.RunFrames(3);
    context.scene().Destroy(obj);
    context.RunFrames(30);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(engine.RunningCount(), 0u);
}

TEST_F(TweenEngineTest, DelayedCallsFireOnceAfterTheirDelay) {
    GameObject* obj = context.scene().CreateObject("obj");
    std::vector<uint64_t> firedAt;
    // Starts as a non-null pointer, so the final null check proves that the callback ran and was
    // handed null.
    Object* argument = obj;
    engine.DelayedCall(*obj, 0.1f, [&] { firedAt.push_back(context.time().frameCount); });
    engine.DelayedCall(*obj, 0.1f, [&](Object* arg) {
        argument = arg;
        firedAt.push_back(context.time().frameCount);
    });
    context.RunFrames(30);
    ASSERT_EQ(firedAt.size(), 2u);
    EXPECT_EQ(firedAt[0], firedAt[1]);
    EXPECT_GE(firedAt[0], 6u);
    // 0.1 s is six frames of 1/60 s. A seventh is accepted because the summed float steps may fall
    // just short of the delay.
    EXPECT_LE(firedAt[0], 7u);
    EXPECT_EQ(argument, nullptr);
}

TEST_F(TweenEngineTest, CompletionMayStartTheNextTween) {
    Record second;
    // The new tween is made while the engine is still stepping the one that completes, so starting
    // a tween must be possible from inside a callback.
    engine.Value(0, 1, 0.05f).setOnComplete([&] { Recorded(second, 0.05f); });
    context.RunFrames(20);
    EXPECT_EQ(second.completed, 1);
    EXPECT_EQ(second.values.back(), 1.0f);
}

TEST_F(TweenEngineTest, TimeSourcesAndTheFinishedFlag) {
    Record scaled;
    Record manual;
    Recorded(scaled, 1.0f);
    TweenDescr& m = Recorded(manual, 1.0f);
    m.useManualTime = true;
    m.useNormalTime = false;
    context.time().timeScale = 0.5f;
    EXPECT_FALSE(engine.HasFinishedThisFrame());
    context.RunFrames(6);
    // Neither tween has reached its end here, yet the flag is set: it tells that the engine has
    // done its step for the frame, not that a tween completed. BeginFrame clears it.
    EXPECT_TRUE(engine.HasFinishedThisFrame());
    // Six frames of 1/60 s at half speed add up to 0.05 s of a one-second tween.
    EXPECT_NEAR(scaled.values.back(), 0.05f, 1e-5f);
    EXPECT_EQ(manual.values.back(), 0.0f);  // stands still while the manual step is 0
    engine.manualTimeStep = 0.25f;
    context.RunFrame();
    // The manual step is used as given: the time scale of 0.5 would have made it 0.125.
    EXPECT_FLOAT_EQ(manual.values.back(), 0.25f);
    engine.BeginFrame();
    EXPECT_FALSE(engine.HasFinishedThisFrame());
}

TEST_F(TweenEngineTest, AFullSlotTableRefusesNewTweensSafely) {
    // The slot part of an id has 16 bits, so 65536 tweens are the most that can have distinct ids
    // at once. The tweens run for 100 s so that none frees its slot during the test.
    constexpr int kSlots = 1 << 16;
    engine.Reserve(kSlots);
    int lastId = -1;
    for (int i = 0; i < kSlots; ++i) {
        lastId = engine.Value(0, 1, 100.0f).uniqueId();
    }
    ASSERT_EQ(engine.RunningCount(), static_cast<size_t>(kSlots));
    bool ran = false;
    // Even a refused request returns a descriptor that can be chained on. Its callback never runs,
    // and its id matches no live tween, so cancelling it leaves the others alone.
    TweenDescr& refused = engine.Value(0, 1, 0.01f).setOnUpdate([&ran](float) { ran = true; });
    EXPECT_EQ(engine.OverflowCount(), 1u);
    EXPECT_FALSE(engine.IsTweening(refused.uniqueId()));
    engine.Cancel(refused.uniqueId());
    EXPECT_TRUE(engine.IsTweening(lastId));
    context.RunFrames(2);
    EXPECT_FALSE(ran);
    EXPECT_EQ(engine.RunningCount(), static_cast<size_t>(kSlots));
    // Once a slot is free again, tweens run as usual.
    engine.Cancel(lastId);
    context.RunFrame();
    Record r;
    Recorded(r, 0.01f);
    context.RunFrames(3);
    EXPECT_EQ(r.completed, 1);
}

}  // namespace
}  // namespace lr
