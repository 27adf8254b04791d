// Buying cells: which price markers show, what a payment does, the last payment's unlock,
// and prices that survive a restart.
#include "FarmFixture.h"

#include "platform/base/Log.h"

using namespace farmtest;

namespace {

// Around the unlocked tile 1-1: 2-1 and 1-2 are locked tiles, 0-1 a locked pond, 3-1 is two
// cells away, 1-0 has a marker but nothing to unlock, 5-5 stands alone, 0-2 lies beside the
// pond but not beside unlocked floor.
json Tiles() {
    return json::array({Tile("1-1", true), Tile("2-1", false), Tile("3-1", false), Tile("1-2", false), Tile("5-5", false),
                        Tile("0-2", false)});
}
json Markers() {
    return json::array({Marker("2-1-0", "Plane", "3"), Marker("3-1-0", "Plane", "10"), Marker("1-2-1", "Plane", "5"),
                        Marker("1-1-0", "Plane", "7"), Marker("0-1-0", "Fishpond", "4"), Marker("1-0-0", "Plane", "6"),
                        Marker("5-5-0", "Other", "1"), Marker("0-2-0", "Plane", "9")});
}
json Ponds() { return json::array({Pond("0-1-3-1", "fish1", false)}); }

}  // namespace

class Unlocking : public FarmTest {
protected:
    void SetUp() override {
        FarmTest::SetUp();
        WriteLevel(Tiles(), Markers(), Ponds());
    }
    std::shared_ptr<GoldPlaneItemView> MarkerAt(int x, int y) { return Mgr().goldItemViewArray[x][y]; }
    bool Shown(int x, int y) { return MarkerAt(x, y)->ItemGO()->ActiveSelf(); }
    std::string Price(int x, int y) { return MarkerAt(x, y)->MoneyText()->Text(); }
    // What the character sends for each coin it takes from the purse.
    void Pay(int x, int y, int coins) {
        for (int i = 0; i < coins; ++i) Send::SendMsg(SendType::UnLockPlane, {MarkerAt(x, y)->ItemGO(), 1});
    }
};

TEST_F(Unlocking, MarkersShowNextToUnlockedFloorForLockedCellsOnceTheCountIsReached) {
    StartGame();
    EXPECT_TRUE(Shown(2, 1));   // next to 1-1, its tile locked
    EXPECT_TRUE(Shown(0, 1));   // next to 1-1, its pond locked
    EXPECT_FALSE(Shown(1, 2));  // next to 1-1, but waits for one unlock
    EXPECT_FALSE(Shown(3, 1));  // two cells away
    EXPECT_FALSE(Shown(1, 1));  // its own cell is unlocked
    EXPECT_FALSE(Shown(1, 0));  // nothing to unlock in its cell
    EXPECT_FALSE(Shown(5, 5));  // alone
    EXPECT_EQ(MarkerAt(1, 2)->NeedUnLockPlaneNum(), 1);
    EXPECT_FALSE(MarkerAt(1, 2)->IsCanShow());
    EXPECT_EQ(MarkerAt(2, 1)->Coord()[0], 2);
    EXPECT_EQ(MarkerAt(2, 1)->Coord()[1], 1);

    EXPECT_FALSE(Shown(0, 2));

    // Only floor reveals its neighbours: a bought pond does not show the marker beside it.
    Pay(0, 1, 4);
    ASSERT_TRUE(Mgr().fishpondItemViewArray[0][1]->IsUnLock());
    EXPECT_FALSE(Shown(0, 2));
    EXPECT_TRUE(Shown(1, 2));
}

TEST_F(Unlocking, APaymentLowersThePriceAndStoresIt) {
    StartGame();
    Pay(2, 1, 1);
    EXPECT_EQ(Price(2, 1), "2");
    EXPECT_EQ(LocalSave::GetInt("GoldPlane2-1-0", 0), 2);
    EXPECT_TRUE(Shown(2, 1));
    EXPECT_FALSE(Mgr().itemViewArray[2][1]->IsUnLock());
    EXPECT_EQ(Mgr().UnlockPlaneNum(), 0);

    // A payment for an object that is no marker of the farm changes no price.
    eng::LogCapture log;
    Send::SendMsg(SendType::UnLockPlane, {LevelObject("PlaneRoot/1-1"), 1});
    EXPECT_TRUE(log.Contains("is no price marker of the farm"));
    EXPECT_EQ(Price(1, 1), "7");
}

TEST_F(Unlocking, TheLastPaymentUnlocksTheTileAndRevealsTheNextMarkers) {
    StartGame();
    eng::LogCapture log;
    Pay(2, 1, 3);

    EXPECT_FALSE(Shown(2, 1));
    EXPECT_EQ(Price(2, 1), "0");
    EXPECT_EQ(LocalSave::GetInt("GoldPlane2-1-0", -5), 0);
    const auto& tile = Mgr().itemViewArray[2][1];
    EXPECT_TRUE(tile->IsUnLock());
    EXPECT_TRUE(tile->ItemGO()->ActiveSelf());
    EXPECT_EQ(LocalSave::GetInt("Plane2-1", 0), 1);
    EXPECT_EQ(Mgr().UnlockPlaneNum(), 1);
    EXPECT_EQ(LocalSave::GetInt("UnlockPlaneNum", 0), 1);
    EXPECT_TRUE(log.Contains("UnlockCount1"));
    EXPECT_TRUE(Shown(3, 1));  // now next to unlocked floor
    EXPECT_TRUE(Shown(1, 2));  // its count is reached
    EXPECT_TRUE(Shown(0, 1));
    Run(0.6f);
    EXPECT_FLOAT_EQ(tile->ItemGO()->LocalScale().x, 1.0f);
}

TEST_F(Unlocking, TheLastPaymentOfAPondMarkerUnlocksThePondAndItsGroupMakesWay) {
    StartGame();
    const auto& pond = Mgr().fishpondItemViewArray[0][1];
    ASSERT_FALSE(pond->IsUnLock());
    eng::LogCapture log;
    Pay(0, 1, 4);

    EXPECT_FALSE(Shown(0, 1));
    EXPECT_TRUE(pond->IsUnLock());
    EXPECT_TRUE(pond->ItemGO()->ActiveSelf());
    EXPECT_EQ(LocalSave::GetInt("Fishpond0-1-3-1", 0), 1);
    EXPECT_EQ(Mgr().UnlockPlaneNum(), 1);
    EXPECT_FALSE(pond->BorderRoot()->ActiveSelf());  // the group's borders step aside
    EXPECT_TRUE(Shown(1, 2));
    EXPECT_FALSE(log.Contains("UnlockCount"));  // only floor tiles are reported
    EXPECT_FLOAT_EQ(pond->ItemGO()->LocalScale().x, 0.0f);
    Run(0.6f);
    EXPECT_FLOAT_EQ(pond->ItemGO()->LocalScale().x, 1.0f);
    Run(1.0f);
    EXPECT_TRUE(pond->BorderRoot()->ActiveSelf());

    // Another unlock of the same pond does nothing.
    Mgr().UnLockFishpond(0, 1);
    EXPECT_EQ(Mgr().UnlockPlaneNum(), 1);
}

TEST_F(Unlocking, AMarkerOfAnotherTagHidesWhenPaidAndUnlocksNothing) {
    StartGame();
    MarkerAt(5, 5)->Show(true);
    Pay(5, 5, 1);
    EXPECT_FALSE(Shown(5, 5));
    EXPECT_FALSE(Mgr().itemViewArray[5][5]->IsUnLock());
    EXPECT_EQ(Mgr().UnlockPlaneNum(), 0);
}

TEST_F(Unlocking, ARestartRestoresPartlyPaidPricesAndKeepsPaidMarkersHidden) {
    StartGame();
    Pay(2, 1, 2);  // 3 -> 1
    Pay(0, 1, 4);  // the pond is bought
    Pay(1, 2, 3);  // 5 -> 2, shown since the unlock
    ASSERT_EQ(Price(2, 1), "1");
    ASSERT_EQ(Price(1, 2), "2");

    Reload();
    EXPECT_EQ(Price(2, 1), "1");
    EXPECT_TRUE(Shown(2, 1));
    // A paid marker reads its authored price again, but its cell is unlocked, so it stays hidden.
    EXPECT_EQ(Price(0, 1), "4");
    EXPECT_FALSE(Shown(0, 1));
    EXPECT_TRUE(Mgr().fishpondItemViewArray[0][1]->IsUnLock());
    EXPECT_TRUE(Mgr().fishpondItemViewArray[0][1]->ItemGO()->ActiveSelf());
    EXPECT_TRUE(Shown(1, 2));  // the stored count still releases it
    EXPECT_EQ(Price(1, 2), "2");

    // The restored price is paid on from where it stood.
    Pay(2, 1, 1);
    EXPECT_TRUE(Mgr().itemViewArray[2][1]->IsUnLock());
    EXPECT_EQ(Mgr().UnlockPlaneNum(), 2);
}

TEST_F(FarmTest, AMarkerWithoutAReadablePriceNeverShowsAndTakesNoPayment) {
    WriteLevel(json::array({Tile("1-1", true), Tile("2-1", false)}), json::array({Marker("2-1-0", "Plane", "lots")}),
               json::array());
    eng::LogCapture log;
    StartGame();
    EXPECT_TRUE(log.Contains("Level1/GoldPlaneRoot/2-1-0: the \"money\" text \"lots\" is not a whole number of gold"));
    const auto& marker = Mgr().goldItemViewArray[2][1];
    EXPECT_FALSE(marker->ItemGO()->ActiveSelf());

    Send::SendMsg(SendType::UnLockPlane, {marker->ItemGO(), 1});
    EXPECT_TRUE(log.Contains("the payment is refused"));
    EXPECT_FALSE(LocalSave::HasKey("GoldPlane2-1-0"));
    EXPECT_FALSE(Mgr().itemViewArray[2][1]->IsUnLock());
}
