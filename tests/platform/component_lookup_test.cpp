// Typed component lookups: base, derived, unrelated and cross-cast types, asked in any order and
// on objects with mixed components, always answer as a plain dynamic_cast would.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

class LookupBase : public Component {
    LR_COMPONENT(LookupBase)
public:
    bool WantsSteps() const override { return false; }
};
class LookupDerived final : public LookupBase {
    LR_COMPONENT(LookupDerived)
};
class LookupOther final : public Component {
    LR_COMPONENT(LookupOther)
public:
    bool WantsSteps() const override { return false; }
};
// An interface that is not a component, reached only by a cross-cast.
class Tagged {
public:
    virtual ~Tagged() = default;
    virtual int tag() const = 0;
};
class LookupTagged final : public Component, public Tagged {
    LR_COMPONENT(LookupTagged)
public:
    bool WantsSteps() const override { return false; }
    int tag() const override { return 7; }
};

template <typename T>
Component* Found(const GameObject& obj) {
    T* found = obj.GetComponent<T>();
    return found != nullptr ? dynamic_cast<Component*>(found) : nullptr;
}

TEST(ComponentLookup, AnswersAsTheTypeTreeSaysInAnyOrder) {
    Context context;
    Scene& scene = context.scene();
    GameObject* onlyBase = scene.CreateObject("OnlyBase");
    Component* base = onlyBase->AddComponent<LookupBase>();
    GameObject* mixed = scene.CreateObject("Mixed");
    Component* other = mixed->AddComponent<LookupOther>();
    Component* derived = mixed->AddComponent<LookupDerived>();
    Component* tagged = mixed->AddComponent<LookupTagged>();

    struct Case {
        const GameObject* obj;
        Component* (*lookup)(const GameObject&);
        Component* expected;
    };
    const std::vector<Case> cases = {
        {mixed, &Found<LookupDerived>, derived},     // the derived type first seen as itself
        {onlyBase, &Found<LookupDerived>, nullptr},  // a plain base is no derived
        {onlyBase, &Found<LookupBase>, base},
        {mixed, &Found<LookupBase>, derived},  // a derived one answers for its base
        {mixed, &Found<LookupOther>, other},
        {onlyBase, &Found<LookupOther>, nullptr},
        {mixed, &Found<Tagged>, tagged},  // cross-cast to an interface
        {onlyBase, &Found<Tagged>, nullptr},
        {mixed, &Found<Transform>, &mixed->transform()},
    };
    // Twice: the second round is answered from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(cases[i].lookup(*cases[i].obj), cases[i].expected)
                << "case " << i << ", round " << round;
        }
    }
    ASSERT_NE(mixed->GetComponent<Tagged>(), nullptr);
    EXPECT_EQ(mixed->GetComponent<Tagged>()->tag(), 7);
}

TEST(ComponentLookup, ListsAndChildSearchesKeepOrderAndSkipTheDestroyed) {
    Context context;
    Scene& scene = context.scene();
    GameObject* root = scene.CreateObject("Root");
    LookupBase* first = root->AddComponent<LookupBase>();
    root->AddComponent<LookupOther>();
    LookupDerived* second = root->AddComponent<LookupDerived>();
    GameObject* child = scene.CreateObject("Child", &root->transform());
    LookupDerived* third = child->AddComponent<LookupDerived>();

    EXPECT_EQ(root->GetComponents<LookupBase>(), (std::vector<LookupBase*>{first, second}));
    EXPECT_EQ(root->CountComponents<LookupBase>(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<LookupBase>(), (std::vector<LookupBase*>{first, second, third}));
    EXPECT_EQ(root->GetComponentInChildren<LookupDerived>(), second);

    // Released from the middle of the list: the others keep being found as what they are.
    scene.Destroy(first);
    scene.FlushDestroyed();
    LookupOther* added = root->AddComponent<LookupOther>();
    EXPECT_EQ(root->GetComponent<LookupBase>(), second);
    EXPECT_EQ(root->GetComponents<LookupOther>().size(), 2u);
    EXPECT_EQ(root->CountComponents<LookupOther>(), 2u);
    EXPECT_EQ(root->GetComponents<LookupOther>().back(), added);

    scene.Destroy(second);
    scene.FlushDestroyed();
    EXPECT_TRUE(root->GetComponents<LookupBase>().empty());
    EXPECT_EQ(root->CountComponents<LookupBase>(), 0u);
    EXPECT_EQ(root->GetComponentInChildren<LookupDerived>(), third);
    EXPECT_EQ(root->GetComponent<LookupDerived>(), nullptr);
    EXPECT_EQ(root->GetComponent<LookupOther>(), root->GetComponents<LookupOther>().front());
}

TEST(ComponentLookup, ManyComponentsAreFoundWhereverTheyMoveInTheList) {
    Context context;
    Scene& scene = context.scene();
    GameObject* obj = scene.CreateObject("Crowded");
    std::vector<LookupOther*> others;
    for (int i = 0; i < 10; ++i) {
        others.push_back(obj->AddComponent<LookupOther>());
    }
    LookupTagged* tagged = obj->AddComponent<LookupTagged>();  // twelfth, past the kept types
    EXPECT_EQ(Found<Tagged>(*obj), tagged);
    EXPECT_EQ(obj->GetComponents<LookupOther>().size(), 10u);
    EXPECT_EQ(obj->CountComponents<LookupOther>(), 10u);

    // Dropping early entries moves later ones, the tagged one among them, to the front.
    for (int i = 0; i < 6; ++i) {
        scene.Destroy(others[static_cast<size_t>(i)]);
    }
    scene.FlushDestroyed();
    EXPECT_EQ(Found<Tagged>(*obj), tagged);
    EXPECT_EQ(obj->GetComponent<LookupOther>(), others[6]);
    LookupDerived* derived = obj->AddComponent<LookupDerived>();
    EXPECT_EQ(obj->GetComponent<LookupBase>(), derived);
    EXPECT_EQ(obj->GetComponents<LookupOther>(),
              (std::vector<LookupOther*>{others[6], others[7], others[8], others[9]}));
}

}  // namespace
}  // namespace lr
