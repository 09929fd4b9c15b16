// Instantiating a template: authored fields are copied, references inside the template point at
// the copies, references outside it are kept, and creation sees the copied values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/context.hpp"
#include "platform/core/game_object.hpp"

namespace lr {
namespace {

enum class Mood { Calm, Angry };
}  // namespace
// Sits in lr itself, so the unnamed namespace is closed before it and opened again after it. The
// names follow the order of the enumerators.
LR_ENUM_NAMES(Mood, "Calm", "Angry");
namespace {

// A plain struct with its own VisitFields, so a list of them is copied field by field.
struct Entry {
    std::string label;
    float weight = 0.0f;
    void VisitFields(FieldVisitor& v) {
        Visit(v, "label", label);
        Visit(v, "weight", weight);
    }
};

class Target final : public Component {
    LR_COMPONENT(Target)
public:
    bool WantsSteps() const override { return false; }
};

// Holds one field of each kind that copying must handle: plain values, text, an enum, lists, a
// nested struct, a curve, and references to an object, to a component and in a list. The two
// AtAwake fields record what was already in place when Awake ran.
class Authored final : public Component {
    LR_COMPONENT(Authored)
public:
    int32_t count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string title;
    Vec3 offset;
    Mood mood = Mood::Calm;
    std::vector<int32_t> numbers;
    std::vector<Entry> entries;
    Curve curve;
    Ref<GameObject> inside;
    Ref<Target> insideTarget;
    Ref<GameObject> outside;
    std::vector<Ref<GameObject>> many;
    int32_t unauthored = 0;  // not declared: an instance starts from the default

    // What creation saw.
    int32_t countAtAwake = -1;
    GameObject* insideAtAwake = nullptr;

    // Only fields named here reach an instance. A new authored field must be added to this list,
    // or copies start from its default, as unauthored shows. The AtAwake fields are left out on
    // purpose of the check: a copy's values can then come only from its own Awake.
    void VisitFields(FieldVisitor& v) override {
        Visit(v, "count", count);
        Visit(v, "speed", speed);
        Visit(v, "flag", flag);
        Visit(v, "title", title);
        Visit(v, "offset", offset);
        Visit(v, "mood", mood);
        Visit(v, "numbers", numbers);
        Visit(v, "entries", entries);
        Visit(v, "curve", curve);
        Visit(v, "inside", inside);
        Visit(v, "insideTarget", insideTarget);
        Visit(v, "outside", outside);
        Visit(v, "many", many);
    }
    void Awake() override {
        countAtAwake = count;
        insideAtAwake = inside.Get();
    }
};

class InstantiateTest : public ::testing::Test {
protected:
    // Builds the template Crate > Lid > Hinge and one scene object outside it. Hinge gets its
    // Target before the references are filled in, because insideTarget is looked up on it.
    void SetUp() override {
        Scene& scene = context.scene();
        outsider = scene.CreateObject("outsider");
        proto = scene.CreatePrototype("Crate");
        GameObject* lid = scene.CreatePrototypeChild(*proto, "Lid");
        GameObject* hinge = scene.CreatePrototypeChild(*lid, "Hinge");
        hinge->AddComponent<Target>();
        // Only Lid's own flag is cleared; Hinge keeps its flag on and is inactive through its
        // parent.
        lid->SetActive(false);
        lid->SetLayer(3);
        lid->transform().SetLocalPosition({0, 2, 0});
        source = proto->AddComponent<Authored>();
        source->count = 7;
        source->speed = 2.5f;
        source->flag = true;
        source->title = "crate";
        source->offset = {1, 2, 3};
        source->mood = Mood::Angry;
        source->numbers = {4, 5, 6};
        source->entries = {{"gold", 3.0f}, {"silver", 1.5f}};
        source->curve = Curve::Linear(0, 0, 1, 2);
        source->inside = hinge;
        source->insideTarget = hinge->GetComponent<Target>();
        source->outside = outsider;
        // The list mixes the three cases: an object within the template, one outside it, and the
        // template's root itself.
        source->many = {Ref<GameObject>(lid), Ref<GameObject>(outsider), Ref<GameObject>(proto.get())};
        // Differs from the default, so a copy that took it over would show 99 instead of 0.
        source->unauthored = 99;
    }

    Context context;
    GameObject* outsider = nullptr;
    // Declared after context, so this hold on the template is released while the context still
    // exists.
    std::shared_ptr<GameObject> proto;
    Authored* source = nullptr;
};

TEST_F(InstantiateTest, CopiesFieldsAndRedirectsInnerReferences) {
    GameObject* copy = context.scene().Instantiate(TemplateRef{"Crate", proto});
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isPrototype());
    const Authored* a = copy->GetComponent<Authored>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->count, 7);
    EXPECT_EQ(a->speed, 2.5f);
    EXPECT_TRUE(a->flag);
    EXPECT_EQ(a->title, "crate");
    EXPECT_EQ(a->offset, (Vec3{1, 2, 3}));
    EXPECT_EQ(a->mood, Mood::Angry);
    EXPECT_EQ(a->numbers, (std::vector<int32_t>{4, 5, 6}));
    ASSERT_EQ(a->entries.size(), 2u);
    EXPECT_EQ(a->entries[1].label, "silver");
    EXPECT_EQ(a->entries[1].weight, 1.5f);
    EXPECT_EQ(a->curve, source->curve);
    EXPECT_EQ(a->unauthored, 0);

    GameObject* lid =
        copy->transform().Find("Lid") != nullptr ? &copy->transform().Find("Lid")->gameObject() : nullptr;
    ASSERT_NE(lid, nullptr);
    // Looked up through the copy's own tree and compared by address below. A reference left on the
    // template's Hinge would carry the same name but fail the comparison.
    GameObject* hinge = &lid->transform().Find("Hinge")->gameObject();
    EXPECT_EQ(a->inside.Get(), hinge);
    EXPECT_EQ(a->insideTarget.Get(), hinge->GetComponent<Target>());
    EXPECT_EQ(a->outside.Get(), outsider);
    ASSERT_EQ(a->many.size(), 3u);
    EXPECT_EQ(a->many[0].Get(), lid);
    EXPECT_EQ(a->many[1].Get(), outsider);
    // A reference to the template's root becomes one to the instance, not to the template.
    EXPECT_EQ(a->many[2].Get(), copy);
    // The template itself is untouched.
    EXPECT_EQ(source->inside->name, "Hinge");
    EXPECT_TRUE(source->inside->isPrototype());

    EXPECT_EQ(lid->layer(), 3);
    EXPECT_EQ(lid->transform().localPosition(), (Vec3{0, 2, 0}));
    EXPECT_FALSE(lid->activeSelf());
    EXPECT_FALSE(hinge->activeInHierarchy());
    EXPECT_TRUE(hinge->activeSelf());
}

TEST_F(InstantiateTest, CreationSeesTheCopiedFields) {
    const GameObject* copy = context.scene().Instantiate(TemplateRef{"Crate", proto});
    const Authored* a = copy->GetComponent<Authored>();
    // 7 rather than 0 shows that the fields are written before Awake runs.
    EXPECT_EQ(a->countAtAwake, 7);
    // The inner reference is already redirected at that moment, so the children must exist and be
    // linked before the root's Awake.
    EXPECT_EQ(a->insideAtAwake, &copy->transform().Find("Lid")->Find("Hinge")->gameObject());
    EXPECT_EQ(source->countAtAwake, -1);  // a template is never created, never stepped
}

TEST_F(InstantiateTest, ActivityFollowsTheNewParent) {
    GameObject* shelf = context.scene().CreateObject("shelf");
    shelf->SetActive(false);
    // Leaves one reference empty, so this test also instantiates a template with a null reference
    // in it.
    source->inside.Reset();
    GameObject* copy = context.scene().Instantiate(TemplateRef{"Crate", proto}, &shelf->transform());
    // An object is active in the hierarchy only if its own flag and those of all its parents are
    // on. The copy's own flag stays on under the inactive shelf, so switching the shelf on is
    // enough to wake it, while Lid also needs its own flag.
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_FALSE(copy->activeInHierarchy());
    GameObject& lid = copy->transform().Find("Lid")->gameObject();
    EXPECT_FALSE(lid.activeInHierarchy());
    shelf->SetActive(true);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(lid.activeInHierarchy());  // its own flag is off
    lid.SetActive(true);
    EXPECT_TRUE(lid.transform().Find("Hinge")->gameObject().activeInHierarchy());
}

TEST_F(InstantiateTest, CopiesAreIndependent) {
    GameObject* first = context.scene().Instantiate(TemplateRef{"Crate", proto});
    GameObject* second = context.scene().Instantiate(TemplateRef{"Crate", proto});
    // Grows the first copy's list to four; the second must still have the template's three.
    first->GetComponent<Authored>()->numbers.push_back(1);
    EXPECT_EQ(second->GetComponent<Authored>()->numbers.size(), 3u);
    EXPECT_NE(first->GetComponent<Authored>()->inside.Get(), second->GetComponent<Authored>()->inside.Get());
    // An empty template yields null and a log line naming it, so callers have to check the result.
    EXPECT_EQ(context.scene().Instantiate(TemplateRef{"Missing", nullptr}), nullptr);
    EXPECT_TRUE(context.log().Contains("instantiate of a missing template 'Missing'"));
}

}  // namespace
}  // namespace lr
