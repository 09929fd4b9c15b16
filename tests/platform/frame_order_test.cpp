// The frame loop's promises: creation before any start, start once before the first step, every
// step before any late step, tweens between them, routines after the tweens, destruction and scene
// loads at the end of the frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

// Points at the running test's trace. It is null between tests, which turns Trace into a no-op.
std::vector<std::string>* g_trace = nullptr;

void Trace(const std::string& line) {
    if (g_trace != nullptr) {
        g_trace->push_back(line);
    }
}

// Writes each of its callbacks to the trace as object name and phase, so a test can compare a
// whole frame with a list of strings. A test sets onUpdate to act from the middle of the step
// phase; the trace line is written first, so whatever the callback causes appears after it.
class Stepper : public Component {
    LR_COMPONENT(Stepper)
public:
    void Awake() override { Trace(gameObject().name + ".Awake"); }
    void Start() override { Trace(gameObject().name + ".Start"); }
    void Update() override {
        Trace(gameObject().name + ".Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void LateUpdate() override { Trace(gameObject().name + ".Late"); }
    void OnDestroy() override { Trace(gameObject().name + ".OnDestroy"); }
    std::function<void(Stepper&)> onUpdate;
};

class Early final : public Stepper {
    LR_COMPONENT(Early)
public:
    // Lower values are created first, so this one goes ahead of a plain Stepper in a loaded scene.
    int CreationPriority() const override { return -10; }
};

class FrameOrderTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    // Runs before the members are destroyed, so callbacks made while the context is torn down are
    // not recorded.
    void TearDown() override { g_trace = nullptr; }

    Stepper* Make(const std::string& name) {
        return context.scene().CreateObject(name)->AddComponent<Stepper>();
    }

    std::vector<std::string> trace;
    Context context;
};

TEST_F(FrameOrderTest, OneFrameRunsThePhasesInOrder) {
    Make("A");
    Make("B");
    context.tweens().Value(0, 1, 1).setOnUpdate([](float) { Trace("tween"); });
    GameObject* host = context.scene().CreateObject("host");
    // The lambda captures nothing because the closure is gone at the end of this statement while
    // the coroutine lives on, and captures would be gone with it. The wait's condition is already
    // true, yet each wait gives up the rest of the frame, so the endless loop runs one leg per
    // frame.
    context.StartRoutine(*host, []() -> Routine {
        for (;;) {
            Trace("routine");
            co_await WaitUntil{[] { return true; }};
        }
    }());
    context.AddPhaseHook(FramePhase::AfterLate, [] { Trace("afterLate"); });
    trace.clear();  // the routine's first leg ran when it was started
    context.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update", "tween",
                                               "routine", "A.Late", "B.Late", "afterLate"}));
    trace.clear();
    // The second frame shows that Start is not repeated while all the other phases are.
    context.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Update", "B.Update", "tween", "routine", "A.Late", "B.Late",
                                               "afterLate"}));
}

TEST_F(FrameOrderTest, CreationRunsAtOnceAndStartWaitsForTheNextFrame) {
    Stepper* a = Make("A");
    a->onUpdate = [this](Stepper& self) {
        // C is made during A's update in frame 1. Its Awake runs inside that call, but it gets no
        // Start, Update or LateUpdate until frame 2, even though the late phase of frame 1 is
        // still to come.
        if (context.time().frameCount == 1) {
            Make("C");
        }
        self.onUpdate = nullptr;
    };
    EXPECT_EQ(trace, std::vector<std::string>{"A.Awake"});
    trace.clear();
    context.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Start", "A.Update", "C.Awake", "A.Late"}));
    trace.clear();
    context.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"C.Start", "A.Update", "C.Update", "A.Late", "C.Late"}));
}

TEST_F(FrameOrderTest, InactiveObjectsAndDisabledComponentsGetNoSteps) {
    Stepper* idle = Make("Idle");
    Stepper* off = Make("Off");
    // Both were created active and enabled, so their Awake lines are already in the trace and are
    // cleared below. Start is only put off: Idle gets it in the first frame after it is switched
    // on, while Off stays silent to the end.
    idle->gameObject().SetActive(false);
    off->enabled = false;
    trace.clear();
    context.RunFrames(2);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(idle->HasStarted());
    idle->gameObject().SetActive(true);
    context.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"Idle.Start", "Idle.Update", "Idle.Late"}));
}

TEST_F(FrameOrderTest, DestructionStopsStepsAtOnceAndHappensAtTheEndOfTheFrame) {
    Stepper* a = Make("A");
    Stepper* b = Make("B");
    // The Ref turns false once its target is destroyed, so it can be asked after the frame, when
    // the raw pointer b may no longer be used.
    const Ref<Stepper> bRef = b;
    bool aliveAfterLate = false;
    context.AddPhaseHook(FramePhase::AfterLate, [&] { aliveAfterLate = static_cast<bool>(bRef); });
    // This frame gets both Start calls out of the way, so the trace below holds the steps alone.
    context.RunFrame();
    a->onUpdate = [this, b](Stepper& self) {
        // A steps before B, so B is marked before its turn and gets neither Update nor LateUpdate.
        // The object itself lives on through the AfterLate hook, and OnDestroy comes after that.
        context.scene().Destroy(&b->gameObject());
        self.onUpdate = nullptr;
    };
    trace.clear();
    context.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"A.Update", "A.Late", "B.OnDestroy"}));
    EXPECT_TRUE(aliveAfterLate);
    EXPECT_FALSE(bRef);
}

TEST_F(FrameOrderTest, LoadedSceneRunsCreationByPriorityAfterTheWholeSceneIsBuilt) {
    Scene& scene = context.scene();
    // Between BeginLoad and EndLoad no Awake runs. EndLoad then runs them by priority, and equal
    // priorities keep the order of creation: Second with -10, then First and Third.
    scene.BeginLoad();
    scene.CreateObject("First")->AddComponent<Stepper>();
    scene.CreateObject("Second")->AddComponent<Early>();
    scene.CreateObject("Third")->AddComponent<Stepper>();
    EXPECT_TRUE(trace.empty());
    scene.EndLoad();
    EXPECT_EQ(trace, (std::vector<std::string>{"Second.Awake", "First.Awake", "Third.Awake"}));
}

// A build list whose scenes each hold one stepping object named after the scene.
class NamedScenes final : public SceneSource {
public:
    size_t SceneCount() const override { return 2; }
    bool LoadScene(Context& context, size_t index, std::string&) override {
        context.scene().CreateObject("Scene" + std::to_string(index))->AddComponent<Stepper>();
        return true;
    }
};

TEST_F(FrameOrderTest, SceneLoadWaitsForTheEndOfTheFrame) {
    context.SetSceneSource(std::make_shared<NamedScenes>());
    // LoadSceneNow takes effect at once, whereas LoadScene, called from the step below, only asks
    // for the change.
    ASSERT_TRUE(context.LoadSceneNow(0));
    context.RunFrame();
    Stepper* first = context.scene().FindRoot("Scene0")->GetComponent<Stepper>();
    int sceneSeenInLate = -1;
    first->onUpdate = [this](Stepper&) { context.LoadScene(1); };
    // The hook still reads scene 0 after the late steps, which places the switch later than this
    // phase. The new scene's object is awake by the end of the frame, but its Start waits for the
    // next one.
    context.AddPhaseHook(FramePhase::AfterLate, [&] { sceneSeenInLate = context.currentSceneIndex(); });
    trace.clear();
    context.RunFrame();
    EXPECT_EQ(sceneSeenInLate, 0);
    EXPECT_EQ(context.currentSceneIndex(), 1);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"Scene0.Update", "Scene0.Late", "Scene0.OnDestroy", "Scene1.Awake"}));
    EXPECT_EQ(context.scene().FindRoot("Scene0"), nullptr);
}

TEST_F(FrameOrderTest, RoutineWaitsResumeNoEarlierThanTheNextFrame) {
    GameObject* host = context.scene().CreateObject("host");
    std::vector<uint64_t> resumedAt;
    Stepper* a = Make("A");
    a->onUpdate = [&](Stepper& self) {
        // Context and vector are passed as parameters because a coroutine keeps its parameters in
        // its own frame, while captures would stay in the closure, which dies with this statement.
        context.StartRoutine(*host, [](Context& c, std::vector<uint64_t>& out) -> Routine {
            co_await WaitUntil{[] { return true; }};
            out.push_back(c.time().frameCount);
            // A wait of zero seconds still costs a frame: the routine goes on in frame 3, not in
            // frame 2.
            co_await WaitForRealSeconds{0.0};
            out.push_back(c.time().frameCount);
            co_await WaitForRealSeconds{0.05};
            out.push_back(c.time().frameCount);
        }(context, resumedAt));
        self.onUpdate = nullptr;
    };
    context.RunFrames(8);
    // Started in frame 1; 0.05 s is three frames of 1/60 s.
    EXPECT_EQ(resumedAt, (std::vector<uint64_t>{2, 3, 6}));
    EXPECT_EQ(context.RoutineCount(), 0u);
}

TEST_F(FrameOrderTest, RoutinesStopWithTheirOwner) {
    GameObject* host = context.scene().CreateObject("host");
    int legs = 0;
    context.StartRoutine(*host, [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_await WaitUntil{[] { return true; }};
        }
    }(legs));
    context.RunFrames(3);
    // One leg ran inside StartRoutine and one in each of the three frames.
    EXPECT_EQ(legs, 4);
    context.scene().Destroy(host);
    context.RunFrames(3);
    EXPECT_EQ(legs, 5);  // the frame of the destruction still ran its routines
    EXPECT_EQ(context.RoutineCount(), 0u);
}

}  // namespace
}  // namespace lr
