/*
 * Checks a bag that deals its items in random order and repeats none until a pass is complete. A
 * cursor marks the last index still to be drawn: Next swaps a random item from the range 0 to
 * cursor into the cursor's place, returns it and steps down, and after index 0 the cursor returns
 * to the end. The seeded tests follow whole passes and compare them with a model of that swap. The
 * others pin how list operations move the cursor, what an empty bag returns and which indexes are
 * rejected. Random numbers come from the generator passed to Next, so a seed fixes the sequence.
 */
#include "match/shuffle_bag.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/context.hpp"

namespace lr {
namespace {

// Advances both the bag and the generator, so successive calls continue the same pass.
std::vector<int> Draw(ShuffleBag<int>& bag, int count, Random& random) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(bag.Next(random));
    }
    return out;
}

// Takes a copy, so a test can compare a pass regardless of order and still use the drawn order
// afterwards.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Reads the items in storage order, which drawing changes, and leaves the cursor where it is.
std::vector<int> Contents(const ShuffleBag<int>& bag) {
    return {bag.begin(), bag.end()};
}

class ShuffleBagTest : public ::testing::TestWithParam<uint64_t> {
protected:
    // Each parameter is a seed, so a failing case can be repeated exactly.
    void SetUp() override { context.random().Seed(GetParam()); }
    Context context;
};

TEST_P(ShuffleBagTest, FivePassesReturnEachValueOnceAndRestart) {
    ShuffleBag<int> bag{10, 20, 30, 40, 50};
    // A new bag starts with its cursor on the last index, so all five items can be drawn.
    EXPECT_EQ(bag.Cursor(), 4);
    std::vector<int> pass = Draw(bag, 4, context.random());
    EXPECT_EQ(bag.Cursor(), 0);
    // The fifth draw takes the item left at index 0 and sets the cursor back to 4 at once, without
    // waiting for the next call.
    pass.push_back(bag.Next(context.random()));
    EXPECT_EQ(bag.Cursor(), 4);
    EXPECT_EQ(Sorted(pass), (std::vector<int>{10, 20, 30, 40, 50}));
    // The next pass is again complete.
    EXPECT_EQ(Sorted(Draw(bag, 5, context.random())), (std::vector<int>{10, 20, 30, 40, 50}));
}

TEST_P(ShuffleBagTest, DrawPicksFloorOfSharedRandomTimesCursorPlusOne) {
    // Has the same seed as the context's generator, so both yield the same numbers as long as the
    // bag takes exactly one per draw.
    Random mirror(GetParam());
    ShuffleBag<int> bag{0, 1, 2, 3, 4, 5, 6, 7};
    std::vector<int> model{0, 1, 2, 3, 4, 5, 6, 7};
    for (int cursor = 7; cursor > 0; --cursor) {
        // With the cursor at 7, a random value of 0.5 gives floor(0.5 * 8) = 4, so items 4 and 7
        // trade places. The + 1 lets the item at the cursor be picked as well.
        const auto i = static_cast<size_t>(std::floor(mirror.Value01() * static_cast<double>(cursor + 1)));
        std::swap(model[i], model[static_cast<size_t>(cursor)]);
        EXPECT_EQ(bag.Next(context.random()), model[static_cast<size_t>(cursor)]);
    }
    // The last draw of the pass takes no random number.
    EXPECT_EQ(bag.Next(context.random()), model[0]);
    // Equal states prove that eight draws used exactly seven random numbers.
    EXPECT_EQ(context.random().State(), mirror.State());
}

TEST_P(ShuffleBagTest, AddInTheMiddleOfAPassMakesEveryItemEligible) {
    ShuffleBag<int> bag{1, 2, 3, 4};
    Draw(bag, 2, context.random());
    // Two draws took the cursor from 3 to 1. Adding moves it to the new last index, 4, so the two
    // items already drawn come back into play as well.
    bag.Add(5);
    EXPECT_EQ(bag.Cursor(), 4);
    EXPECT_EQ(Sorted(Draw(bag, 5, context.random())), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_P(ShuffleBagTest, RemovingAnAbsentItemBenchesTheLastItemForThePass) {
    ShuffleBag<int> bag{1, 2, 3, 4, 5};
    Draw(bag, 2, context.random());
    // The failed removal still moves the cursor, here from 2 to 3, one short of the last index.
    // Items already drawn return to the pass, except the one at index 4.
    EXPECT_FALSE(bag.Remove(99));
    EXPECT_EQ(bag.Cursor(), 3);
    const int benched = bag[4];
    const std::vector<int> rest = Draw(bag, 4, context.random());
    EXPECT_EQ(std::count(rest.begin(), rest.end(), benched), 0);
    const std::vector<int> sorted = Sorted(rest);
    // No equal neighbours in the sorted draws means that none of the four items came twice.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // The following pass includes it again.
    EXPECT_EQ(Sorted(Draw(bag, 5, context.random())), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_P(ShuffleBagTest, ReShuffleStartsAFullPass) {
    ShuffleBag<int> bag{1, 2, 3, 4, 5, 6};
    Draw(bag, 3, context.random());
    // Only the cursor moves, from 2 back to 5; the items stay in the order the draws left them.
    bag.reShuffle();
    EXPECT_EQ(bag.Cursor(), 5);
    EXPECT_EQ(Sorted(Draw(bag, 6, context.random())), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_P(ShuffleBagTest, EnumerationAndCopyToShowTheShuffledOrder) {
    ShuffleBag<int> bag{1, 2, 3, 4, 5, 6};
    const std::vector<int> drawn = Draw(bag, 6, context.random());
    // Each draw parks its item behind the cursor, so a finished pass lies in reverse draw order.
    const std::vector<int> reversed(drawn.rbegin(), drawn.rend());
    EXPECT_EQ(Contents(bag), reversed);
    std::array<int, 8> copy{};
    // The offset of 1 leaves the first and last slots of the target free, so the zeros there show
    // that nothing is written outside the six items.
    bag.CopyTo(copy, 1);
    EXPECT_EQ(copy[0], 0);
    EXPECT_EQ(std::vector<int>(copy.begin() + 1, copy.begin() + 7), reversed);
    EXPECT_EQ(copy[7], 0);
    EXPECT_EQ(bag.Cursor(), 5);
}

INSTANTIATE_TEST_SUITE_P(Seeds, ShuffleBagTest, ::testing::Values(1u, 7u, 12345u, 0xdeadbeefu));

// A fair shuffle of six items can end in the starting order, one time in 720, so one seed proves
// little. The loop stops at the first seed that reorders.
TEST(ShuffleBag, SomeSeedShufflesAwayFromInsertionOrder) {
    bool reordered = false;
    for (uint64_t seed = 1; seed <= 20 && !reordered; ++seed) {
        Context context;
        context.random().Seed(seed);
        ShuffleBag<int> bag{1, 2, 3, 4, 5, 6};
        Draw(bag, 6, context.random());
        reordered = Contents(bag) != std::vector<int>{1, 2, 3, 4, 5, 6};
    }
    EXPECT_TRUE(reordered);
}

TEST(ShuffleBag, SingleItemIsReturnedEveryTime) {
    Context context;
    ShuffleBag<int> bag{42};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bag.Next(context.random()), 42);
        // With one item, index 0 is both the start and the end of a pass, so the cursor stays
        // there.
        EXPECT_EQ(bag.Cursor(), 0);
    }
}

TEST(ShuffleBag, EmptyBagGivesDefaultsUntilAnAdd) {
    Context context;
    ShuffleBag<int> ints;
    EXPECT_EQ(ints.Next(context.random()), 0);
    // Minus one is the last index of an empty bag.
    EXPECT_EQ(ints.Cursor(), -1);
    ShuffleBag<Vec3> positions;
    EXPECT_EQ(positions.Next(context.random()), Vec3{});
    EXPECT_EQ(positions.Cursor(), -1);
    positions.Add({1, 2, 3});
    EXPECT_EQ(positions.Cursor(), 0);
    EXPECT_EQ(positions.Next(context.random()), (Vec3{1, 2, 3}));
}

// However a bag was emptied, and wherever its pass stood, drawing from it returns the default
// value without touching the items it no longer holds, and the next Add makes it usable again.
TEST(ShuffleBag, AnEmptiedBagDrawsAsAnEmptyBag) {
    Context context;
    struct Case {
        const char* name;
        int draws;  // made before emptying, to leave the pass part-way
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*empty)(ShuffleBag<std::string>&);
    };
    const Case cases[] = {
        {"ClearBeforeAnyDraw", 0, [](ShuffleBag<std::string>& b) { b.Clear(); }},
        {"ClearMidPass", 1, [](ShuffleBag<std::string>& b) { b.Clear(); }},
        {"ClearAtPassEnd", 3, [](ShuffleBag<std::string>& b) { b.Clear(); }},
        {"RemoveEveryItem", 1,
         [](ShuffleBag<std::string>& b) {
             // Removing at the front until nothing is left takes the path through RemoveAt, which
             // moves the cursor each time, unlike Clear.
             while (b.Count() > 0) {
                 b.RemoveAt(0);
             }
         }},
        {"ClearThenRemoveAbsent", 1,
         [](ShuffleBag<std::string>& b) {
             // A failed Remove moves the cursor too, so it is tried here on a bag that is already
             // empty.
             b.Clear();
             EXPECT_FALSE(b.Remove("Red"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Names long enough to live on the heap, so a read of a freed one would be caught.
        ShuffleBag<std::string> bag{std::string(40, 'r'), std::string(40, 'g'), std::string(40, 'b')};
        for (int i = 0; i < c.draws; ++i) {
            bag.Next(context.random());
        }
        c.empty(bag);
        // Repeated, because the first draw on an emptied bag changes the cursor and later ones
        // must give the same result.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bag.Next(context.random()), "");
            EXPECT_EQ(bag.Cursor(), -1);
        }
        EXPECT_EQ(bag.IndexOf(std::string(40, 'r')), -1);
        std::array<std::string, 1> out{};
        // An offset equal to the target's size is accepted, since there are no items to copy.
        bag.CopyTo(out, 1);
        EXPECT_THROW((void)bag.Item(0), std::out_of_range);
        bag.Add("Violet");
        EXPECT_EQ(bag.Next(context.random()), "Violet");
        // The second draw shows that the one-item bag wraps round normally after having been
        // empty.
        EXPECT_EQ(bag.Next(context.random()), "Violet");
    }
    ShuffleBag<int> ints{1, 2, 3, 4};
    ints.Next(context.random());
    // One draw left the cursor at 2 and Clear does not touch it; it is the next draw that notices
    // the empty bag and sets -1.
    ints.Clear();
    EXPECT_EQ(ints.Next(context.random()), 0);
    EXPECT_EQ(ints.Cursor(), -1);
}

// Insert, RemoveAt and a successful Remove put the cursor on the new last index and so begin a
// full pass: 4 after growing to five items, 2 after shrinking to three. SetItem and Clear leave it
// at 1, and reShuffle moves it to 3 without changing the items.
TEST(ShuffleBag, ListOperationsFollowTheCursorRules) {
    Context context;
    struct Case {
        const char* name;
        void (*op)(ShuffleBag<int>&);
        int32_t cursor;
        std::vector<int> contents;
    };
    const Case cases[] = {
        {"Insert", [](ShuffleBag<int>& b) { b.Insert(1, 9); }, 4, {1, 9, 2, 3, 4}},
        {"InsertAtEnd", [](ShuffleBag<int>& b) { b.Insert(4, 9); }, 4, {1, 2, 3, 4, 9}},
        {"RemoveAt", [](ShuffleBag<int>& b) { b.RemoveAt(0); }, 2, {2, 3, 4}},
        {"RemovePresent", [](ShuffleBag<int>& b) { EXPECT_TRUE(b.Remove(3)); }, 2, {1, 2, 4}},
        {"SetItem", [](ShuffleBag<int>& b) { b.SetItem(2, 7); }, 1, {1, 2, 7, 4}},
        {"Clear", [](ShuffleBag<int>& b) { b.Clear(); }, 1, {}},
        {"ReShuffle", [](ShuffleBag<int>& b) { b.reShuffle(); }, 3, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShuffleBag<int> bag{1, 2, 3, 4};
        // Two draws leave the bag mid-pass with cursor 1.
        bag.Next(context.random());
        bag.Next(context.random());
        // Drawing reorders; restore the known order through the indexer (the cursor stays).
        for (int32_t i = 0; i < 4; ++i) {
            bag[i] = i + 1;
        }
        // The expected cursors in the table assume this starting point, so a different one ends
        // the test.
        ASSERT_EQ(bag.Cursor(), 1);
        c.op(bag);
        EXPECT_EQ(bag.Cursor(), c.cursor);
        EXPECT_EQ(Contents(bag), c.contents);
    }
}

TEST(ShuffleBag, QueriesUseItemEquality) {
    Context context;
    ShuffleBag<Vec3> bag{Vec3{1, 0, 0}, Vec3{0, 2, 0}, Vec3{0, 0, 3}};
    EXPECT_EQ(bag.IndexOf({0, 2, 0}), 1);
    // Equality is exact in every component; a z of 0.5 instead of 0 is a different item.
    EXPECT_EQ(bag.IndexOf({0, 2, 0.5f}), -1);
    EXPECT_TRUE(bag.Contains({0, 0, 3}));
    EXPECT_FALSE(bag.Contains({3, 0, 0}));
    EXPECT_FALSE(bag.IsReadOnly());
    EXPECT_EQ(bag.Count(), 3);
}

TEST(ShuffleBag, OutOfRangeUseIsRejectedAndChangesNothing) {
    Context context;
    ShuffleBag<int> bag{1, 2, 3};
    // One draw moves the cursor to 1, so a rejected call that reset it to 2 would be noticed.
    bag.Next(context.random());
    const std::vector<int> before = Contents(bag);
    const int32_t cursor = bag.Cursor();
    std::array<int, 3> small{};
    // Index 3, the item count, would still be valid for an insert as an append; 4 is the first one
    // outside.
    EXPECT_THROW(bag.Insert(4, 9), std::out_of_range);
    EXPECT_THROW(bag.Insert(-1, 9), std::out_of_range);
    EXPECT_THROW(bag.RemoveAt(3), std::out_of_range);
    EXPECT_THROW(bag.SetItem(-1, 9), std::out_of_range);
    EXPECT_THROW((void)bag.Item(3), std::out_of_range);
    // Three items from offset 1 need four slots and the target has three. The check comes before
    // any copying, so the array is still all zeros at the end.
    EXPECT_THROW(bag.CopyTo(small, 1), std::out_of_range);
    EXPECT_THROW(bag.CopyTo(small, -1), std::out_of_range);
    EXPECT_EQ(Contents(bag), before);
    EXPECT_EQ(bag.Cursor(), cursor);
    EXPECT_EQ(small, (std::array<int, 3>{}));
}

TEST(ShuffleBag, FirstDrawIsRoughlyUniform) {
    Context context;
    context.random().Seed(99);
    std::array<int, 4> hits{};
    constexpr int kTrials = 4000;
    for (int t = 0; t < kTrials; ++t) {
        // A new bag for each trial makes every draw a first draw, while the shared generator keeps
        // moving so that the trials differ.
        ShuffleBag<int> bag{0, 1, 2, 3};
        ++hits[static_cast<size_t>(bag.Next(context.random()))];
    }
    for (const int h : hits) {
        // Each value is expected 1000 times, give or take 200. The fixed seed makes the counts the
        // same on every run.
        EXPECT_NEAR(h, kTrials / 4, kTrials / 20);
    }
}

}  // namespace
}  // namespace lr
