/*
 * Runs a PurchaseZone frame by frame in a small built level and checks how it arms, who buys, how
 * the price is paid, how it recharges and what its label shows. The fixture tests set up their
 * level with Build and move leaders with Place, so that entries come from the physics; where the
 * order of entry matters, LeaderEntered is called by hand. The label tests build their own levels,
 * because they differ in needing a pool, a camera or no frame at all. Objects are created between
 * Begin and End, and players are added and the level started only after that.
 */
#include "upgrades/purchase_zone.hpp"

#include <gtest/gtest.h>

#include "carry/test_level.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/render_world.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "support/cash_text.hpp"
#include "ui/main_canvas.hpp"
#include "upgrades/dome_ui.hpp"

namespace lr {
namespace {

// One dome at the origin, the human leader and two computer leaders parked far outside it.
class PurchaseZoneTest : public ::testing::Test {
protected:
    // The member pointers are null until this has run, so each fixture test calls it first. The
    // kind picks what the dome sells, and payout sets how many units it offers.
    void Build(Upgrade kind, float payout = 3.0f) {
        level.Begin();
        level.Ground();
        level.Manager();
        // The lower bound and both upper limits are the same number, so the draw has one possible
        // outcome: 3.0f gives three members and a price of three times pricePerGuy.
        level.manager->minimumGuyPayout = payout;
        level.manager->maxPayoutLimits = {payout, payout};
        level.Sounds();
        human = level.HumanLeader({20, 0, 0}, 0);
        ai1 = level.ComputerLeader({0, 0, 20}, 0);
        ai2 = level.ComputerLeader({0, 0, -20}, 0);
        zone = level.Dome({0, 0, 0}, kind);
        level.End();
        // The second argument is the player id that SetCash and Cash take later: 0 for the human,
        // 1 and 2 for the computer leaders.
        level.AddPlayer(human, 0);
        level.AddPlayer(ai1, 1);
        level.AddPlayer(ai2, 2);
        level.StartLevel();
        level.context.RunFrame();  // the zone starts and arms
    }

    // Moves a leader's body; the physics reports the zone entry or exit in the next step.
    void Place(CrowdLeader* leader, const Vec3& p) {
        leader->gameObject().GetComponent<RigidBody>()->MovePosition(p);
        // A purchase can already happen within this frame, so a test that needs the state before
        // it has to set the cash first.
        level.context.RunFrame();
    }
    // Counts both lists, so the result holds whether new members still wait in toAdd or have
    // reached myCrowd.
    static int Members(const CrowdLeader* leader) {
        return static_cast<int>(leader->toAdd.size() + leader->myCrowd.size());
    }

    test::TestLevel level;
    CrowdLeader* human = nullptr;
    AILeader* ai1 = nullptr;
    AILeader* ai2 = nullptr;
    PurchaseZone* zone = nullptr;
};

// Checks the state after the single frame that Build runs, before any leader comes near.
TEST_F(PurchaseZoneTest, ArmsWithDrawnPriceMembersAndLabel) {
    Build(Upgrade::Guys);
    EXPECT_TRUE(zone->active);
    EXPECT_EQ(zone->pricePerGuy, level.manager->minimumPricePerGuy);
    EXPECT_EQ(zone->payOutAmount, 3);
    EXPECT_EQ(zone->MyPrice(), zone->pricePerGuy * 3.0f);
    ASSERT_EQ(zone->availableGuys.size(), 3u);
    for (const Ref<CrowdEntity>& m : zone->availableGuys) {
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->payWall);
        // Measured in the ground plane, so height plays no part. The small tolerance absorbs
        // rounding at both edges of the ring in which members are placed.
        const float d = HorizontalDistance(m->transform().position(), zone->transform().position());
        EXPECT_GE(d, zone->minDistance - 1e-4f);
        EXPECT_LE(d, zone->maxDistance + 1e-4f);
    }
    EXPECT_EQ(zone->domeUi->cashAmount->text, CashText(zone->MyPrice()));
    // A full ring goes with an available dome; it empties on a purchase and fills again over the
    // recharge.
    EXPECT_EQ(zone->timerFill->fillAmount(), 1.0f);
    // Only the marker of the zone's own kind shows.
    EXPECT_TRUE(zone->zones[0]->activeSelf());
    EXPECT_FALSE(zone->zones[1]->activeSelf());
}

// The kind changes the unit price and the marker, not the goods: the buyer receives the four
// members and its moveSpeed stays as it was.
TEST_F(PurchaseZoneTest, SpeedDomePriceAndItStillHandsOverItsMembers) {
    Build(Upgrade::Speed, 4.0f);
    EXPECT_EQ(zone->payOutAmount, 4);
    EXPECT_EQ(zone->MyPrice(), 100.0f);  // 4 units at 25
    // Exactly the price, so a correct charge leaves zero and any other amount shows up at once.
    level.SetCash(1, 100.0f);
    const float speedBefore = ai1->moveSpeed;
    Place(ai1, {0, 0, 0});
    level.context.RunFrame();
    EXPECT_FALSE(zone->active);
    EXPECT_EQ(level.Cash(1), 0.0f);
    EXPECT_EQ(Members(ai1), 4);
    EXPECT_EQ(ai1->moveSpeed, speedBefore);
    // The markers are indexed by kind, 1 for Speed and 0 for Guys, and they still show the right
    // one after the dome has been bought.
    EXPECT_TRUE(zone->zones[1]->activeSelf());
    EXPECT_FALSE(zone->zones[0]->activeSelf());
}

// The order of entry decides among those who can pay, and wealth does not: ai2 holds five times
// the price and still loses to ai1.
TEST_F(PurchaseZoneTest, FirstEntrantWhoCanPayBuys) {
    Build(Upgrade::Guys);
    const float price = zone->MyPrice();
    // Poorer first entrant, then two who can pay: the earlier of those buys.
    level.SetCash(0, price - 1.0f);
    level.SetCash(1, price);
    level.SetCash(2, price * 5.0f);
    // Entries are reported by hand to fix their order; the bodies still stand 20 units away, so
    // the physics adds none of its own.
    zone->LeaderEntered(human->gameObject());
    zone->LeaderEntered(ai1->gameObject());
    zone->LeaderEntered(ai2->gameObject());
    zone->LeaderEntered(ai1->gameObject());  // listed once only
    EXPECT_EQ(zone->inRange.size(), 3u);
    CrowdLeader* unlocker = nullptr;
    // The human is one short and is passed over. The next in line, ai1, holds exactly the price,
    // which shows that equality is enough.
    ASSERT_TRUE(zone->CanUse(unlocker));
    EXPECT_EQ(unlocker, ai1);

    level.context.RunFrame();
    // A computer leader's balance drops within the buying frame, unlike the human's, whose price
    // first goes through the pending sum.
    EXPECT_EQ(level.Cash(1), 0.0f);
    EXPECT_EQ(level.Cash(2), price * 5.0f);
    EXPECT_EQ(Members(ai1), 3);
    EXPECT_EQ(Members(ai2), 0);
    EXPECT_EQ(level.PlayCount("BubbleBreak"), 0u);  // a computer buyer is silent
}

// Follows the human's money through both stages: income has to be banked before it can buy, and
// the price is then itself a pending amount until the next banking.
TEST_F(PurchaseZoneTest, HumanPaysFromBankedCashOnly) {
    Build(Upgrade::Guys);
    const float price = zone->MyPrice();
    // Pending cash does not count.
    LootrunManager::AddCashValue(level.context, price * 2.0f, 0);
    Place(human, {0, 0, 0});
    level.context.RunFrames(3);
    EXPECT_TRUE(zone->active);

    // The human only has to stay inside: once the pending cash is banked, the purchase follows
    // without a new entry. The assert below stops the test if the time limit ran out first.
    level.RunUntil(3.0f, [&] { return !zone->active; });
    ASSERT_FALSE(zone->active);
    const float banked = level.Cash(0);
    EXPECT_EQ(banked, price * 2.0f);
    EXPECT_EQ(LootrunManager::playerCashToAdd(level.context),
              -price);  // the price is pending, not yet banked
    EXPECT_EQ(level.PlayCount("BubbleBreak"), 1u);
    // With a price of 120, the bank holds 240 and the pending sum is -120; when that reaches zero,
    // 120 is left.
    level.RunUntil(2.0f, [&] { return LootrunManager::playerCashToAdd(level.context) == 0.0f; });
    EXPECT_EQ(level.Cash(0), banked - price);
}

// Tests each condition without the other: first enough money but nobody in range, then a leader in
// range who is half a unit short.
TEST_F(PurchaseZoneTest, NobodyInRangeOrNobodyRichEnoughBuysNothing) {
    Build(Upgrade::Guys);
    level.SetCash(1, zone->MyPrice() * 10.0f);
    level.context.RunFrames(5);  // the rich leader stands far away
    EXPECT_TRUE(zone->active);
    level.SetCash(1, zone->MyPrice() - 0.5f);
    Place(ai1, {0, 0, 0});
    level.context.RunFrames(5);
    EXPECT_TRUE(zone->active);
    // Proves that the leader was registered, so it was the money that stopped the purchase and not
    // a missed entry.
    ASSERT_EQ(zone->inRange.size(), 1u);
    Place(ai1, {0, 0, 20});
    EXPECT_TRUE(zone->inRange.empty());
}

// Two conditions bring the dome back, a full timer and an empty zone. The test meets the first one
// alone and then both.
TEST_F(PurchaseZoneTest, RingFillsOverTheRechargeAndAStandingLeaderKeepsTheDomeAway) {
    Build(Upgrade::Guys);
    level.SetCash(1, zone->MyPrice());
    Place(ai1, {0, 0, 0});  // enters and buys in that frame
    ASSERT_FALSE(zone->active);
    EXPECT_FALSE(zone->dome->activeSelf());

    // The ring shows the recharge progress of the previous frame: linear in time.
    const float dt = level.context.time().fixedStep;
    // The ring lags one frame behind the timer, so this frame still draws zero and the next 30
    // draw exactly 30 steps.
    level.context.RunFrame();
    EXPECT_NEAR(zone->timerFill->fillAmount(), 0.0f, 1e-6f);
    const int frames = 30;
    level.context.RunFrames(frames);
    // For example, a step of 0.02 and a timerMax of 10 would give 30 * 0.02 / 10 = 0.06.
    EXPECT_NEAR(zone->timerFill->fillAmount(), frames * dt / zone->timerMax, 1e-4f);

    // Charged, but the buyer still stands inside: the dome stays away.
    level.RunSeconds(zone->timerMax + 1.0f);
    // The timer stops at timerMax although a second more than needed has passed, so waiting longer
    // stores up nothing.
    EXPECT_EQ(zone->timer, zone->timerMax);
    EXPECT_FALSE(zone->active);
    // The frame in Place brings the exit; the one after it leaves time for the zone to arm again.
    Place(ai1, {0, 0, 20});
    level.context.RunFrame();
    EXPECT_TRUE(zone->active);
    EXPECT_TRUE(zone->dome->activeSelf());
    EXPECT_EQ(zone->timerFill->fillAmount(), 1.0f);
    // Arming again fills the list anew, as the first three members went to the buyer.
    EXPECT_EQ(zone->availableGuys.size(), 3u);
}

// Destroying the leader takes the place of an exit, so the zone has to drop the entry by itself or
// the dome would never return.
TEST_F(PurchaseZoneTest, ALeaderDestroyedInsideDoesNotHoldTheDomeAway) {
    Build(Upgrade::Guys);
    level.SetCash(1, zone->MyPrice());
    Place(ai1, {0, 0, 0});
    ASSERT_FALSE(zone->active);
    // Gone without ever leaving the volume: it no longer stands in the zone.
    level.scene().DestroyImmediate(&ai1->gameObject());
    // Long enough for a full recharge, so afterwards only a stale entry could keep the dome away.
    level.RunSeconds(zone->timerMax + 0.5f);
    EXPECT_TRUE(zone->inRange.empty());
    EXPECT_TRUE(zone->active);
}

// Calls the fade step directly with chosen progress values, so no purchase and no timing are
// involved.
TEST_F(PurchaseZoneTest, ShellFadesOutAndGrowsAfterAPurchase) {
    Build(Upgrade::Guys);
    const Color original = zone->originalColor;
    const Vec3 scale = zone->originalDomeScale;
    zone->FadeStep(0.5f);
    // At progress t the alpha is (1 - t) of the original and the scale (1 + t) times the original:
    // 0.5 gives half the alpha at 1.5 times the size. Red has to stay the same, since only the
    // alpha fades.
    EXPECT_EQ(zone->domeVisual->color().a, 0.5f * original.a);
    EXPECT_EQ(zone->domeVisual->color().r, original.r);
    EXPECT_TRUE(ApproxEqual(zone->domeVisual->transform().localScale(), scale * 1.5f));
    zone->FadeStep(2.0f);  // limited to the end
    EXPECT_EQ(zone->domeVisual->color().a, 0.0f);
    EXPECT_TRUE(ApproxEqual(zone->domeVisual->transform().localScale(), scale * 2.0f));
}

TEST(DomeLabel, TakenFromThePoolPopsInAndOutWithItsDome) {
    test::TestLevel level;
    level.Begin();
    level.Ground();
    level.Manager();
    // Without a camera or sounds, the pool is the one extra this level needs: it supplies the
    // label and the effects under the members.
    level.Pool();
    AILeader* buyer = level.ComputerLeader({0, 0, 20}, 0);
    PurchaseZone* zone = level.Dome({0, 0, 0}, Upgrade::Guys);
    level.End();
    level.AddPlayer(buyer, 1);
    level.StartLevel();
    level.context.RunFrame();
    DomeUI* label = zone->domeUi.Get();
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->transform().parent(), nullptr);
    // The label has to hang under the main canvas and not under the dome.
    EXPECT_NE(label->transform().parent()->gameObject().GetComponent<MainCanvas>(), nullptr);
    EXPECT_EQ(label->myZone.Get(), zone);
    EXPECT_EQ(label->cashAmount->text, CashText(zone->MyPrice()));
    // fadeTime is the length of the pop, so the label has its full size when it is over.
    level.RunSeconds(zone->fadeTime);
    EXPECT_TRUE(ApproxEqual(label->transform().localScale(), {1, 1, 1}));  // popped in
    // Waiting members stand in buff effects from the pool.
    int buffs = 0;
    // Only objects active in the hierarchy count, which leaves out effects that lie unused in the
    // pool.
    level.scene().ForEachObject([&buffs](GameObject& obj) {
        buffs += obj.name == "BuffEffect_yellow" && obj.activeInHierarchy() ? 1 : 0;
    });
    EXPECT_EQ(buffs, zone->payOutAmount);

    level.SetCash(1, zone->MyPrice());
    // Reported by hand, as the buyer's body stays 20 units away.
    zone->LeaderEntered(buyer->gameObject());
    level.context.RunFrame();
    ASSERT_FALSE(zone->active);
    // The extra tenth of a second lets the pop-out reach its end, so the scale can be compared
    // with zero.
    level.RunSeconds(zone->fadeTime + 0.1f);
    EXPECT_TRUE(ApproxEqual(label->transform().localScale(), {0, 0, 0}));  // popped out
    EXPECT_EQ(zone->domeUi.Get(), label);                                  // kept for the zone's life
}

// Repeats the label's path independently, from the anchor in the world to the screen and on to the
// canvas, and compares the end point.
TEST(DomeLabel, FollowsTheDomeOnScreen) {
    test::TestLevel level;
    level.Begin();
    level.Manager();
    level.Pool();
    GameObject* camObj = level.scene().CreateObject("Camera");
    camObj->transform().SetPosition({0, 15, -12});
    // The direction from (0, 15, -12) to the origin is (0, -15, 12), so the camera looks straight
    // at the origin.
    camObj->transform().SetRotation(Quat::LookRotation({0, -15, 12}));
    Camera* camera = camObj->AddComponent<Camera>();
    // Placed off the centre of the view, so a label that stayed in the middle of the canvas would
    // fail.
    PurchaseZone* zone = level.Dome({3, 0, 2}, Upgrade::Guys);
    level.End();
    level.context.RunFrames(2);
    const DomeUI* label = zone->domeUi.Get();
    ASSERT_NE(label, nullptr);
    const Canvas* canvas = label->transform().parent()->gameObject().GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    const Vec3 screen = camera->WorldToScreenPoint(zone->overheadAnchor->position());
    const Vec3 expected = canvas->ScreenToCanvas(screen, {camera->screenWidth, camera->screenHeight});
    EXPECT_TRUE(ApproxEqual(label->transform().localPosition(), expected));
}

TEST(DomeLabel, TheRendererIsToldWhatTheLabelAndTheRingAre) {
    // The price label shows a point of the city and the recharge ring lies on the ground round the
    // zone's reach: the dome says so, so the renderer needs no knowledge of domes.
    test::TestLevel level;
    level.Begin();
    level.Ground();
    level.Manager();
    level.Pool();
    PurchaseZone* zone = level.Dome({0, 0, 0}, Upgrade::Speed, 2.5f);
    // A scale other than 1 shows whether the radius is given in world units: a reach of 2.5 has to
    // arrive as 2.5 * 1.2 = 3.
    zone->transform().SetLocalScale({1.2f, 1.2f, 1.2f});
    level.End();
    level.context.RunFrame();
    RenderWorld& world = RenderWorld::Of(level.context);
    ASSERT_NE(zone->domeUi.Get(), nullptr);
    EXPECT_TRUE(world.IsWorldLabel(zone->domeUi->gameObject()));
    EXPECT_FALSE(world.IsWorldLabel(zone->gameObject()));
    RenderTag tag{};
    // Starts at zero, so the radius check fails if the ring was never tagged.
    float radius = 0.0f;
    world.ForEachTagged([&](const GameObject& obj, RenderTag t, float size) {
        // Compared by address, since other objects in the level may carry tags too.
        if (&obj == &zone->timerFill->gameObject()) {
            tag = t;
            radius = size;
        }
    });
    EXPECT_EQ(tag, RenderTag::GroundRing);
    EXPECT_FLOAT_EQ(radius, 2.5f * 1.2f);
}

// No frame runs here, so the price comes from the two values set by hand, 40 * 3 = 120, and
// nothing draws new ones over them.
TEST(DomeLabel, ShowsWholePricesWithoutDecimals) {
    test::TestLevel level;
    level.Begin();
    level.Manager();
    PurchaseZone* zone = level.Dome({0, 0, 0}, Upgrade::Guys);
    level.End();
    zone->pricePerGuy = 40.0f;
    zone->payOutAmount = 3;
    DomeUI* label = zone->domeUi.Get();
    label->UpdateDomeUI(zone);
    EXPECT_EQ(label->cashAmount->text, "$120");
    EXPECT_EQ(label->myZone.Get(), zone);
}

}  // namespace
}  // namespace lr
