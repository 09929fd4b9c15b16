// Destroyed references, ordered events with dead listeners, and what a scene reload keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_event.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

// It has no behaviour of its own and asks for no steps, so the tests can use it purely as
// something a Ref points at or as the owner of a listener.
class Marker final : public Component {
    LR_COMPONENT(Marker)
public:
    bool WantsSteps() const override { return false; }
};

// A scene singleton: claims its class-wide slot at creation.
class Keeper;
// This is reached through Context::Statics and not through any scene, so it outlasts the Keeper it
// points to. Because instance is a Ref, it reads empty once that Keeper dies, with nobody
// resetting it, while created simply goes on counting.
struct KeeperStatics {
    Ref<Keeper> instance;
    int created = 0;
};
class Keeper final : public Component {
    LR_COMPONENT(Keeper)
public:
    void Awake() override {
        KeeperStatics& s = Context::Current().Statics<KeeperStatics>();
        // The newest Keeper takes the slot without looking at what was there, and Keeper has no
        // code that gives it up again. Emptying the slot therefore rests entirely on the Ref.
        s.instance = this;
        ++s.created;
    }
};

// Scene 0 holds a Keeper; scene 1 holds none.
class TwoScenes final : public SceneSource {
public:
    // LoadScene below returns true for whatever index it is handed, so the refusal of index 5 in
    // the missing-scene test has to come from this count.
    size_t SceneCount() const override { return 2; }
    bool LoadScene(Context& context, size_t index, std::string&) override {
        Scene& scene = context.scene();
        scene.BeginLoad();
        // The root carries the index in its name, "Scene0" or "Scene1", which is how the tests
        // tell through FindRoot which scene is loaded. It is made first because the Keeper hangs
        // under it.
        GameObject* root = scene.CreateObject("Scene" + std::to_string(index));
        if (index == 0) {
            scene.CreateObject("Keeper", &root->transform())->AddComponent<Keeper>();
        }
        scene.EndLoad();
        return true;
    }
};

TEST(Ref, EmptiesWhenItsTargetIsDestroyed) {
    Context context;
    Scene& scene = context.scene();
    struct Case {
        const char* name;
        bool immediate;
        bool destroyParent;
    };
    // The four rows pair both ways of destroying with both victims. The refs watch the child and
    // its component in each row, so with the parent as victim the destruction has to reach two
    // levels down.
    const Case cases[] = {{"end of frame", false, false},
                          {"immediate", true, false},
                          {"with its parent", false, true},
                          {"with its parent, immediate", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parent = scene.CreateObject("parent");
        GameObject* child = scene.CreateObject("child", &parent->transform());
        const Ref<GameObject> objectRef = child;
        const Ref<Marker> componentRef = child->AddComponent<Marker>();
        GameObject* victim = c.destroyParent ? parent : child;
        if (c.immediate) {
            scene.DestroyImmediate(victim);
        } else {
            scene.Destroy(victim);
            EXPECT_TRUE(objectRef);  // still there until the frame ends
            EXPECT_TRUE(componentRef);
            context.RunFrame();
        }
        EXPECT_FALSE(objectRef);
        EXPECT_FALSE(componentRef);
        EXPECT_EQ(objectRef.Get(), nullptr);
        // An emptied Ref also has to compare equal to one that never had a target.
        EXPECT_EQ(componentRef, Ref<Marker>{});
        // All cases share one scene, so a parent that outlived its child is removed before the
        // next row. Where the parent was the victim it is already gone, and its raw pointer must
        // not be used again.
        if (!c.destroyParent) {
            scene.DestroyImmediate(parent);
        }
        context.RunFrame();
    }
}

TEST(Ref, DestroyingOneComponentKeepsTheObject) {
    Context context;
    GameObject* obj = context.scene().CreateObject("obj");
    const Ref<Marker> marker = obj->AddComponent<Marker>();
    const Ref<GameObject> objRef = obj;
    // Destroy is given the component here, not its object, so only the marker may go when the
    // frame ends.
    context.scene().Destroy(marker.Get());
    context.RunFrame();
    EXPECT_FALSE(marker);
    EXPECT_TRUE(objRef);
    EXPECT_EQ(obj->GetComponent<Marker>(), nullptr);
}

TEST(Ref, SingletonOfAnEarlierSceneCountsAsNone) {
    Context context;
    context.SetSceneSource(std::make_shared<TwoScenes>());
    ASSERT_TRUE(context.LoadSceneNow(0));
    // The reference is held across two more scene loads, so the context has to keep this very
    // KeeperStatics and not replace it with a new one.
    KeeperStatics& statics = context.Statics<KeeperStatics>();
    ASSERT_TRUE(statics.instance);
    // Unlike the LoadSceneNow calls, this one is followed by a frame before anything is checked:
    // the switch need only be done once that frame has run.
    context.LoadScene(1);
    context.RunFrame();
    EXPECT_FALSE(statics.instance);
    EXPECT_EQ(statics.instance.Get(), nullptr);
    // Reloading the first scene claims the slot afresh; the class-wide count survived both loads.
    ASSERT_TRUE(context.LoadSceneNow(0));
    EXPECT_TRUE(statics.instance);
    EXPECT_EQ(statics.created, 2);
}

TEST(SceneReload, PersistentObjectsAndStaticsSurvive) {
    Context context;
    context.SetSceneSource(std::make_shared<TwoScenes>());
    ASSERT_TRUE(context.LoadSceneNow(0));
    Scene& scene = context.scene();
    GameObject* kept = scene.CreateObject("Kept");
    GameObject* keptChild = scene.CreateObject("KeptChild", &kept->transform());
    scene.DontDestroyOnLoad(keptChild);  // marks the whole root
    const Ref<GameObject> keptRef = kept;
    const Ref<GameObject> childRef = keptChild;
    // This root is never marked, so it is the counterpart to keptRef: the same load must empty
    // this one and leave the other.
    const Ref<GameObject> sceneRoot = scene.FindRoot("Scene0");
    // One entry goes in so that finding the map empty after the load shows that the load cleared
    // it.
    scene.templates()["Tmpl"] = scene.CreatePrototype("Tmpl");
    // Overwrites the 1 left by scene 0's Keeper. Scene 1 has no Keeper to add to it, so the value
    // must still be 41 afterwards; 0 would mean the statics were made anew.
    context.Statics<KeeperStatics>().created = 41;
    ASSERT_TRUE(context.LoadSceneNow(1));
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(childRef);
    // Comparing the raw pointer shows that the same child still hangs under the same parent, not a
    // copy rebuilt under the same names.
    EXPECT_EQ(scene.FindByPath("Kept/KeptChild"), keptChild);
    EXPECT_FALSE(sceneRoot);
    EXPECT_NE(scene.FindRoot("Scene1"), nullptr);
    EXPECT_TRUE(scene.templates().empty());
    EXPECT_EQ(context.Statics<KeeperStatics>().created, 41);
    EXPECT_EQ(context.scenesLoaded(), 2u);
}

TEST(SceneReload, AMissingSceneIsReportedAndKeepsTheCurrentOne) {
    Context context;
    context.SetSceneSource(std::make_shared<TwoScenes>());
    ASSERT_TRUE(context.LoadSceneNow(0));
    EXPECT_FALSE(context.LoadSceneNow(5));
    EXPECT_FALSE(context.lastLoadError().empty());
    EXPECT_TRUE(context.log().Contains(context.lastLoadError()));
    // The old index and the old root must both still be there, so a bad index has to be noticed
    // before the current scene is torn down.
    EXPECT_EQ(context.currentSceneIndex(), 0);
    EXPECT_NE(context.scene().FindRoot("Scene0"), nullptr);
}

TEST(GameEvent, ListenersRunInSubscriptionOrderAndDeadOnesAreSkipped) {
    Context context;
    Scene& scene = context.scene();
    GameEvent<> event;
    std::vector<std::string> calls;
    GameObject* a = scene.CreateObject("a");
    GameObject* b = scene.CreateObject("b");
    GameObject* c = scene.CreateObject("c");
    event.Subscribe(*a, [&] { calls.push_back("a"); });
    event.Subscribe(*b, [&] { calls.push_back("b"); });
    // No owner is given, so no object's death can end this subscription.
    event.SubscribeForever([&] { calls.push_back("tool"); });
    // The owner is the component, not the object. Destroying c further down must therefore silence
    // this listener by way of its marker.
    event.Subscribe(*c->AddComponent<Marker>(), [&] { calls.push_back("c"); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "tool", "c"}));
    scene.Destroy(b);
    calls.clear();
    event.Invoke();  // destruction waits for the end of the frame
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "tool", "c"}));
    context.RunFrame();
    scene.DestroyImmediate(c);
    calls.clear();
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "tool"}));
    // The listeners of b and c are gone from the count as well as skipped, which leaves a and the
    // ownerless one.
    EXPECT_EQ(event.ListenerCount(), 2u);
}

TEST(GameEvent, EachListenerGetsTheDataOfItsInvocation) {
    Context context;
    GameObject* owner = context.scene().CreateObject("owner");
    GameEvent<int, float> event;
    std::vector<std::string> calls;
    event.Subscribe(*owner, [&](int player, float amount) {
        calls.push_back("owned " + std::to_string(player) + " " + std::to_string(amount));
    });
    event.SubscribeForever([&](int player, float) { calls.push_back("tool " + std::to_string(player)); });
    // A listener that only needs to know that it happened takes nothing.
    event.Subscribe(*owner, [&] { calls.push_back("ping"); });
    event.Invoke(2, 0.5f);
    event.Invoke(0, -3.0f);
    // std::to_string writes a float with six decimals, so 0.5f becomes "0.500000". Both amounts
    // are exact in binary, which keeps the text free of rounding.
    EXPECT_EQ(calls, (std::vector<std::string>{"owned 2 0.500000", "tool 2", "ping", "owned 0 -3.000000",
                                               "tool 0", "ping"}));
}

TEST(GameEvent, ChangesDuringAnInvocationApplyToTheNextOne) {
    Context context;
    Scene& scene = context.scene();
    GameEvent<> event;
    std::vector<std::string> calls;
    GameObject* first = scene.CreateObject("first");
    GameObject* second = scene.CreateObject("second");
    event.Subscribe(*first, [&] {
        calls.push_back("first");
        // A listener may kill a later listener's owner and add new listeners.
        scene.DestroyImmediate(second);
        event.Subscribe(*first, [&] { calls.push_back("late"); });
    });
    event.Subscribe(*second, [&] { calls.push_back("second"); });
    event.Invoke();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    calls.clear();
    event.Invoke();
    // The first listener runs again here and subscribes another "late". That one has to wait as
    // well, so exactly one shows up: the one added during the first Invoke.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(GameEvent, ClearingFromInsideAListenerEndsTheInvocation) {
    Context context;
    GameObject* owner = context.scene().CreateObject("owner");
    GameEvent<> event;
    int after = 0;
    // Clear runs while Invoke is still going through the listeners, and the lambda being executed
    // is itself among those removed.
    event.Subscribe(*owner, [&event] { event.Clear(); });
    event.Subscribe(*owner, [&after] { ++after; });
    event.Invoke();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(event.ListenerCount(), 0u);
    // The event stays usable after Clear. A count of exactly 1 shows that the new listener ran and
    // that the removed one did not come back.
    event.Subscribe(*owner, [&after] { ++after; });
    event.Invoke();
    EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace lr
