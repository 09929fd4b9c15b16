// Object liveness: refs go empty when their target dies, however it dies, and a reused slot never
// brings an old reference, listener or routine back.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "platform/core/context.hpp"
#include "platform/core/game_event.hpp"
#include "platform/core/object.hpp"

namespace lr {
namespace {

// A bare object whose death the test controls: by Kill, or by leaving its scope.
class Thing final : public Object {
public:
    void Kill() { Expire(); }
};

TEST(LifeTable, RefsEmptyWhenTheObjectIsDeleted) {
    std::optional<Thing> thing(std::in_place);
    const Ref<Thing> ref = &*thing;
    const Object::Life life = thing->LifeToken();
    EXPECT_EQ(ref.Get(), &*thing);
    EXPECT_TRUE(life.alive());
    thing.reset();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(life.alive());
}

TEST(LifeTable, AKilledObjectReleasesItsSlotOnceAndRefsMadeFromItAreEmpty) {
    std::optional<Thing> thing(std::in_place);
    const size_t freeWhileAlive = LifeTable::FreeCount();
    const Ref<Thing> before = &*thing;
    thing->Kill();
    thing->Kill();
    EXPECT_FALSE(thing->IsAlive());
    EXPECT_FALSE(before);
    EXPECT_FALSE(thing->LifeToken().alive());
    const Ref<Thing> after = &*thing;
    EXPECT_FALSE(after);
    EXPECT_EQ(after, Ref<Thing>{});
    thing.reset();
    // Killing twice and then deleting handed the slot back exactly once.
    EXPECT_EQ(LifeTable::FreeCount(), freeWhileAlive + 1);
}

TEST(LifeTable, AReusedSlotDoesNotReviveOldRefsListenersOrRoutines) {
    Context context;
    GameEvent<> event;
    int heard = 0;
    int stepped = 0;
    std::optional<Thing> slot(std::in_place);
    const Object::Life oldLife = slot->LifeToken();
    const Ref<Thing> oldRef = &*slot;
    event.Subscribe(*slot, [&heard] { ++heard; });
    context.StartRoutine(*slot, [](int& n) -> Routine {
        for (;;) {
            co_await WaitUntil{[] { return true; }};
            ++n;
        }
    }(stepped));
    slot.reset();
    // The new object takes the freed slot, at the very address the old one had.
    slot.emplace();
    ASSERT_EQ(slot->LifeToken().index, oldLife.index);
    const Ref<Thing> newRef = &*slot;
    EXPECT_TRUE(newRef);
    EXPECT_FALSE(oldRef);
    EXPECT_FALSE(oldLife.alive());
    EXPECT_FALSE(oldRef == newRef);
    event.Invoke();
    context.RunFrames(2);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(stepped, 0);
    EXPECT_EQ(event.ListenerCount(), 0u);
    EXPECT_EQ(context.RoutineCount(), 0u);
}

TEST(LifeTable, ACopyIsANewIdentity) {
    std::optional<Thing> original(std::in_place);
    Thing copy = *original;
    const Ref<Thing> copyRef = &copy;
    EXPECT_FALSE(Ref<Thing>(&*original) == copyRef);
    // Assigning keeps each object's own identity too.
    copy = *original;
    EXPECT_EQ(copyRef.Get(), &copy);
    original.reset();
    EXPECT_TRUE(copyRef);
    EXPECT_TRUE(copy.IsAlive());
}

TEST(LifeTable, ASlotRetiresRatherThanRepeatAGeneration) {
    struct Case {
        uint32_t generation;
        uint32_t next;
    };
    const Case cases[] = {{1, 2}, {UINT32_MAX - 1, UINT32_MAX}, {UINT32_MAX, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generation);
        EXPECT_EQ(LifeTable::NextGeneration(c.generation), c.next);
    }
    // 0 is what no live object holds: a life of generation 0 is never alive.
    EXPECT_FALSE(Object::Life{}.alive());
}

}  // namespace
}  // namespace lr
