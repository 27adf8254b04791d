// Sales that overlap in time: a sale at the pier while one at the house still pays out, or a
// second walk onto the pier before the boat has left. Each sale keeps its own snapshot of the
// fish it sold, so neither pays from the other's counts, nor from counts a finished sale has
// cleared, nor twice for the same fish.
#include "SellFixture.h"

namespace selltest {
namespace {

using OverlapSale = SellGame;

TEST_F(OverlapSale, HouseAndPierWithinOneAndAHalfSecondsEachPayTheirOwnFish) {
    // Each bag fills one box more than the house sale takes, so the pier has one to send.
    struct Case {
        const char* what;
        int fish1, fish2, fish3, fish4;
        int pierAfterFrames;  // after the house sale started
        int houseGold, pierGold;
    };
    const Case cases[] = {
        // The house's boxes are gone before the pier sale starts: a shared snapshot taken
        // then would hold no house fish.
        {"the pier sale starts while the house sale waits for its payout", 12, 3, 9, 0, 30, 90, 135},
        // The small house sale has paid and ended before the pier pays: a snapshot that sale
        // cleared would pay the pier nothing.
        {"the house has paid out before the pier pays", 1, 0, 0, 10, 84, 5, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Land("fish1(Clone)", c.fish1);
        Land("fish2(Clone)", c.fish2);
        Land("fish3(Clone)", c.fish3);
        Land("fish4(Clone)", c.fish4);
        Journal gold(SendType::GoldChange);
        const int before = Purse().Gold();
        Send::SendMsg(SendType::BoxToHouse, {});
        Frames(c.pierAfterFrames);
        Send::SendMsg(SendType::BoxToBoat, {});
        ASSERT_EQ(Mgr().RunningSales(), 2);
        EXPECT_LE(FramesUntil([&] { return Mgr().RunningSales() == 0; }, 600), 600);
        EXPECT_EQ(Purse().Gold() - before, c.houseGold + c.pierGold);
        EXPECT_EQ(gold.Count(), static_cast<std::size_t>(c.houseGold + c.pierGold)) << "one coin at a time";
        EXPECT_EQ(Purse().OwedGold(), 0);
        EXPECT_EQ(Mgr().RunningSales(), 0);
        EXPECT_EQ(Bag().TemporaryFishNum(), (BagData::Counts{0, 0, 0, 0})) << "both sold all they buy";
        Run(10.0f);  // the boat is back for the next case
        ASSERT_TRUE(Pier().IsCanSellFish());
    }
}

TEST_F(OverlapSale, ASecondWalkOntoThePierBeforeTheBoatLeavesSellsOnlyFishCaughtSince) {
    Land("fish3(Clone)", 20);
    WalkOntoPier();
    ASSERT_EQ(Purse().OwedGold(), 300);
    WalkAway();
    WalkOntoPier();  // the pier is still open: the boat waits for the boxes
    ASSERT_TRUE(Pier().IsCanSellFish());
    EXPECT_EQ(Purse().GoldEarned(), 300) << "the same fish are not sold twice";
    Land("fish4(Clone)", 3);
    WalkAway();
    WalkOntoPier();
    EXPECT_EQ(Purse().GoldEarned(), 360);
    // Both sales send the boat off; it makes one trip with all their boxes.
    std::vector<BoatState> trip{Boat().State()};
    for (int frame = 0; frame < 20 * 60; ++frame) {
        Frames(1);
        if (Boat().State() != trip.back()) trip.push_back(Boat().State());
    }
    EXPECT_EQ(trip, (std::vector<BoatState>{BoatState::AtBerth, BoatState::SailingOut, BoatState::Unloading,
                                            BoatState::SailingIn, BoatState::AtBerth}));
    EXPECT_EQ(Purse().Gold(), 360);
    EXPECT_EQ(Purse().OwedGold(), 0);
    EXPECT_EQ(Boat().State(), BoatState::AtBerth);
    EXPECT_EQ(Boat().CarriedBoxCount(), 0);
}

}  // namespace
}  // namespace selltest
