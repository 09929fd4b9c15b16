// A computer leader left alone in a small level: it must earn and spend on its own.
#include <gtest/gtest.h>

#include "carry/test_level.hpp"
#include "support/match_trace.hpp"

namespace lr {
namespace {

TEST(AIMatch, LiftsThrowsCashesOutAndBuysADomeOnItsOwn) {
    test::TestLevel level;
    level.Begin();
    level.Ground();
    level.Manager();
    AILeader* ai = level.ComputerLeader({0, 0, 0}, 6);
    level.MakePit({0, 0, 12});
    std::vector<CarryObject*> props;
    for (const Vec3& p : {Vec3{5, 0, 3}, Vec3{-5, 0, 3}, Vec3{0, 0, -5}, Vec3{-6, 0, -4}}) {
        props.push_back(level.Prop(p, 2, 20.0f));
    }
    PurchaseZone* dome = level.Dome({7, 0, 7}, Upgrade::Guys);
    level.End();
    ASSERT_TRUE(level.Bake());
    level.AddPlayer(ai, 1);
    level.StartLevel();

    // Watch the dome: the leader must be able to pay at the moment it buys.
    bool bought = false;
    float cashWhenBought = -1.0f;
    float priceWhenBought = 0.0f;
    const int membersBefore = static_cast<int>(ai->trueCount);
    for (int frame = 0; frame < 60 * 60 && !bought; ++frame) {
        const float cash = level.Cash(1);
        const float price = dome->MyPrice();
        level.context.RunFrame();
        if (!dome->active) {
            bought = true;
            cashWhenBought = cash;
            priceWhenBought = price;
        }
    }
    const PlayerTally& tally = MatchTrace::Of(level.context).Tally(1);
    int cashedOut = 0;
    for (const CarryObject* p : props) {
        cashedOut += p->cashedOut ? 1 : 0;
    }
    EXPECT_GE(cashedOut, 2);
    EXPECT_EQ(tally.propsCashedOut, cashedOut);
    ASSERT_TRUE(bought);
    EXPECT_GE(cashWhenBought, priceWhenBought);
    EXPECT_EQ(level.Cash(1), cashWhenBought - priceWhenBought);
    EXPECT_EQ(tally.domesBought, 1);
    level.RunSeconds(0.5f);
    EXPECT_EQ(static_cast<int>(ai->trueCount), membersBefore + 3);  // the dome's members joined
    EXPECT_EQ(level.context.log().Count(AILeader::kNoObjectTarget), 0u);
}

}  // namespace
}  // namespace lr
