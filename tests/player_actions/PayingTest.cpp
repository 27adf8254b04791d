// Paying into the price markers of the shipped farm: one coin per 0.02 s while the reach
// probe stays on a shown marker, never from a pond's rim, and a marker paid down unlocks.
#include "PlayerFixture.h"

#include "farm/GoldPlaneItemView.h"
#include "platform/scene/Time.h"
#include "platform/store/SettingsStore.h"

#include <filesystem>
#include <unistd.h>


namespace {

using namespace playertest;

// On floor tile 2-1 (x -9..-3, z -15..-9) facing north: the reach probe lies on the marker
// of cell 2-2 (z -9..-3) while the body stays on the tile.
const eng::Vec3 BEFORE_MARKER_2_2{-6, 0, -9.5f};
// On the north-west corner of pond 2-0's rim (ground z -16..-15 and x -9..-8), clear of
// floor tile 2-1 (z -15..-9) even turned north-west; the probe then lies on the marker of
// cell 1-1 (x -15..-9, z -15..-9).
const eng::Vec3 ON_POND_RIM{-8.5f, 0, -15.7f};

class PayingTest : public PlayerGame {
protected:
    void SetUp() override { StartGame(); }
    std::shared_ptr<GoldPlaneItemView> Marker(int x, int y) const { return PlaneMgr::Instance().goldItemViewArray[x][y]; }
    // Steps of one physics step each.
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) engine.Step(eng::Time::FIXED_DELTA_TIME);
    }

    Journal paid{SendType::UnLockPlane};
};

TEST_F(PayingTest, ThreeGoldPayThreeCoinsOverThreeTicksThenPayingStops) {
    const auto marker = Marker(2, 2);
    ASSERT_TRUE(marker);
    ASSERT_TRUE(marker->ItemGO()->ActiveInHierarchy());
    ASSERT_EQ(marker->RemainingPrice(), 40);
    Place(BEFORE_MARKER_2_2, 0);  // paying ticks run already, with nothing to pay
    ASSERT_TRUE(View()->curInBoxCol);
    EXPECT_EQ(paid.Count(), 0u);
    CurrencyMgr::Instance().SetGold(3);

    std::vector<int> gold;
    for (int i = 0; i < 5; ++i) {
        Ticks(1);
        gold.push_back(CurrencyMgr::Instance().Gold());
    }
    EXPECT_EQ(gold, (std::vector<int>{2, 1, 0, 0, 0}));
    ASSERT_EQ(paid.Count(), 3u);
    for (const Payload& p : paid.payloads) {
        EXPECT_EQ(At(p, 0).AsObject(), marker->ItemGO());
        EXPECT_EQ(At(p, 1).AsInt(), 1);
    }
    EXPECT_EQ(marker->RemainingPrice(), 37);
    EXPECT_EQ(LocalSave::GetInt(CurrencyMgr::GOLD, -1), 0);
    // The coin flew on the first payment (the count restarted at 0); the two payments and
    // the two empty ticks after it were counted since.
    EXPECT_EQ(View()->goldFlyIntervalCount, 4);
}

TEST_F(PayingTest, NothingIsPaidWhileTheBodyStandsOnAPondsRim) {
    ASSERT_TRUE(Marker(1, 1)->ItemGO()->ActiveInHierarchy());
    Place(ON_POND_RIM, -45);
    ASSERT_TRUE(View()->curInBoxCol);
    EXPECT_EQ(View()->curInBoxCol->GameObject().Parent(), PlaneMgr::Instance().fishpondItemViewArray[2][0]->ItemGO());
    CurrencyMgr::Instance().SetGold(3);
    Ticks(10);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 3);
    EXPECT_EQ(paid.Count(), 0u);

    // A step onto the floor tile beside the rim, with the probe still on the marker.
    Place(ON_POND_RIM + eng::Vec3(0, 0, 1.7f), -45);
    Ticks(3);  // the body's first step on the tile is its entry, which sets no ground
    EXPECT_LT(CurrencyMgr::Instance().Gold(), 3);
    EXPECT_GT(paid.Count(), 0u);
}

TEST_F(PayingTest, AMarkerPaidDownUnlocksItsCell) {
    const auto marker = Marker(2, 2);
    const auto tile = PlaneMgr::Instance().itemViewArray[2][2];
    ASSERT_TRUE(tile);
    ASSERT_FALSE(tile->IsUnLock());
    Place(BEFORE_MARKER_2_2, 0);
    CurrencyMgr::Instance().SetGold(100);
    Ticks(45);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 60);
    EXPECT_EQ(paid.Count(), 40u);
    EXPECT_TRUE(tile->IsUnLock());
    EXPECT_FALSE(marker->ItemGO()->ActiveInHierarchy());
    Run(1);  // the tile pops up
    EXPECT_TRUE(GroundBelow(eng::Vec3(-6, 0, -6)));
    EXPECT_EQ(View()->goldFlyIntervalCount, 999);  // the probe left the hidden marker
}

}  // namespace

namespace {

// What another reader of the store file sees of a payment at the moment the purse announces
// the coin: the gold must still read as before, because it reaches the file only together
// with the marker's new price.
struct FileOnlooker {
    eng::SettingsStore reader;
    std::string markerKey;
    std::vector<std::pair<int, int>> seen;  // (gold, marker price) in the file at each GoldChange

    FileOnlooker(const std::filesystem::path& file, std::string key) : markerKey(std::move(key)) {
        reader.Open(file);
        Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, &FileOnlooker::On));
    }
    ~FileOnlooker() { Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack(this, &FileOnlooker::On)); }
    FileOnlooker(const FileOnlooker&) = delete;
    FileOnlooker& operator=(const FileOnlooker&) = delete;
    void On(const Payload&) { seen.emplace_back(reader.GetInt("Gold", -1), reader.GetInt(markerKey, -1)); }
};

TEST_F(PayingTest, ACoinReachesTheStoreFileTogetherWithTheMarkersNewPrice) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fishfarm-paying-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(eng::SettingsStore::Main().Open(dir / "settings.db"));
    const auto marker = Marker(2, 2);
    ASSERT_TRUE(marker);
    const std::string key = std::string(GoldPlaneItemView::GOLD_PLANE) + marker->ItemGO()->Name();
    Place(BEFORE_MARKER_2_2, 0);  // with no gold yet, nothing is paid
    CurrencyMgr::Instance().SetGold(2);
    LocalSave::SetInt(key, 40);
    {
        FileOnlooker onlooker(dir / "settings.db", key);
        Ticks(3);
        // Each coin was announced before either value reached the file.
        EXPECT_EQ(onlooker.seen, (std::vector<std::pair<int, int>>{{2, 40}, {1, 39}}));
        EXPECT_EQ(onlooker.reader.GetInt("Gold", -1), 0);
        EXPECT_EQ(onlooker.reader.GetInt(key, -1), 38);
    }
    eng::SettingsStore::Main().Close();
    std::filesystem::remove_all(dir);
}

}  // namespace
