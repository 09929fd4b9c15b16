// Start steps of components waiting on inactive objects: they run in the first start pass that
// finds the object active, in creation order, whoever activates it and whenever.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

std::vector<std::string>* g_started = nullptr;

// Records its start; optionally activates another object from it.
class StartProbe final : public Component {
    LR_COMPONENT(StartProbe)
public:
    void Start() override {
        g_started->push_back(gameObject().name);
        if (activates != nullptr) {
            activates->SetActive(true);
        }
    }
    GameObject* activates = nullptr;
};

class StartWaitTest : public ::testing::Test {
protected:
    StartWaitTest() { g_started = &started; }
    ~StartWaitTest() override { g_started = nullptr; }

    GameObject* Probe(const std::string& name, bool active, GameObject* parent = nullptr) {
        GameObject* obj =
            context.scene().CreateObject(name, parent != nullptr ? &parent->transform() : nullptr);
        obj->AddComponent<StartProbe>();
        obj->SetActive(active);
        return obj;
    }
    StartProbe* ProbeOf(GameObject* obj) { return obj->GetComponent<StartProbe>(); }

    Context context;
    std::vector<std::string> started;
};

TEST_F(StartWaitTest, WaitingStartsRunOnceTheirObjectIsActive) {
    GameObject* early = Probe("early", false);
    GameObject* late = Probe("late", false);
    GameObject* parent = context.scene().CreateObject("parent");
    parent->SetActive(false);
    GameObject* child = Probe("child", true, parent);
    context.RunFrames(3);  // every one waits, frame after frame
    EXPECT_TRUE(started.empty());

    // Activated between frames: started in the next pass, in creation order.
    late->SetActive(true);
    early->SetActive(true);
    context.RunFrame();
    EXPECT_EQ(started, (std::vector<std::string>{"early", "late"}));

    // Active through its parent.
    parent->SetActive(true);
    context.RunFrame();
    EXPECT_EQ(started.back(), "child");
    EXPECT_EQ(started.size(), 3u);
    context.RunFrame();
    EXPECT_EQ(started.size(), 3u);  // once only
    (void)child;
}

TEST_F(StartWaitTest, AnActivationDuringThePassReachesLaterComponentsAtOnceEarlierOnesNextFrame) {
    GameObject* before = Probe("before", false);
    GameObject* trigger = Probe("trigger", false);
    GameObject* after = Probe("after", false);
    context.RunFrames(2);  // all three wait on inactive objects
    ProbeOf(trigger)->activates = after;
    trigger->SetActive(true);
    context.RunFrame();
    EXPECT_EQ(started, (std::vector<std::string>{"trigger", "after"}));

    // A start that activates an object whose component comes earlier: it starts in the next pass.
    GameObject* opener = Probe("opener", false);
    context.RunFrame();
    ProbeOf(opener)->activates = before;
    opener->SetActive(true);
    context.RunFrame();
    EXPECT_EQ(started, (std::vector<std::string>{"trigger", "after", "opener"}));
    context.RunFrame();
    EXPECT_EQ(started, (std::vector<std::string>{"trigger", "after", "opener", "before"}));
}

TEST_F(StartWaitTest, AWaitingStartKeepsItsPlaceInTheOrderAcrossActivations) {
    GameObject* first = Probe("first", false);
    GameObject* other = Probe("other", true);
    GameObject* parent = context.scene().CreateObject("parent");
    GameObject* child = Probe("child", true, parent);
    parent->SetActive(false);
    context.RunFrame();
    EXPECT_EQ(started, (std::vector<std::string>{"other"}));

    // Activated and hidden again before the next pass: still waits, and still comes back.
    first->SetActive(true);
    first->SetActive(false);
    other->SetActive(false);  // activity changes of other objects wake nothing
    context.RunFrames(2);
    EXPECT_EQ(started, (std::vector<std::string>{"other"}));

    // Both back in one pass: creation order, the parent's activation reaching the child; a
    // component added later comes after them.
    parent->SetActive(true);
    GameObject* last = Probe("last", true);
    first->SetActive(true);
    context.RunFrame();
    EXPECT_EQ(started, (std::vector<std::string>{"other", "first", "child", "last"}));

    // Destroyed while it waits: never started, nothing left behind.
    GameObject* doomed = Probe("doomed", false);
    context.RunFrame();
    doomed->SetActive(true);
    context.scene().Destroy(doomed);
    context.RunFrames(2);
    EXPECT_EQ(started.size(), 4u);
    (void)child;
    (void)last;
}

TEST_F(StartWaitTest, ADisabledComponentOnAnActiveObjectStartsWhenEnabled) {
    GameObject* obj = Probe("disabled", true);
    ProbeOf(obj)->enabled = false;
    context.RunFrames(2);
    EXPECT_TRUE(started.empty());
    ProbeOf(obj)->enabled = true;  // a plain field: no activity change is counted
    context.RunFrame();
    EXPECT_EQ(started, (std::vector<std::string>{"disabled"}));
}

}  // namespace
}  // namespace lr
