// Which context is current while several live, and what each one's class-wide state belongs to.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/core/context.hpp"

namespace lr {
namespace {

struct Counter {
    int value = 0;
};

TEST(Context, CurrentIsTheNewestLiveOneWhateverOrderTheyAreDestroyedIn) {
    // Each case destroys three contexts in its own order; after every step the current one must be
    // the newest still alive (never a destroyed one).
    const std::array<std::array<int, 3>, 6> orders = {{
        {2, 1, 0},
        {0, 1, 2},
        {1, 0, 2},
        {1, 2, 0},
        {0, 2, 1},
        {2, 0, 1},
    }};
    Context* const outside = Context::CurrentOrNull();
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        std::array<std::unique_ptr<Context>, 3> contexts;
        for (auto& c : contexts) {
            c = std::make_unique<Context>();
        }
        EXPECT_EQ(Context::CurrentOrNull(), contexts[2].get());
        for (const int victim : order) {
            contexts[static_cast<size_t>(victim)].reset();
            Context* newestAlive = outside;
            for (const auto& c : contexts) {
                if (c) {
                    newestAlive = c.get();
                }
            }
            EXPECT_EQ(Context::CurrentOrNull(), newestAlive);
        }
    }
    EXPECT_EQ(Context::CurrentOrNull(), outside);
}

TEST(Context, ClassWideStateBelongsToItsOwnContext) {
    auto first = std::make_unique<Context>();
    first->Statics<Counter>().value = 7;
    Context second;
    EXPECT_EQ(second.Statics<Counter>().value, 0);
    second.Statics<Counter>().value = 3;
    first.reset();  // the older one goes first
    EXPECT_EQ(&Context::Current(), &second);
    EXPECT_EQ(second.Statics<Counter>().value, 3);
}

}  // namespace
}  // namespace lr
