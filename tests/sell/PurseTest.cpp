// The purse across sales and restarts: gold a sale still owed when the game stopped counts in
// at the next start, one coin a frame on the open HUD; every coin moves one gold from what is
// owed into "Gold" in one store batch; the earnings count all gold ever credited by sales.
#include "SellFixture.h"

#include "platform/store/SettingsStore.h"
#include "platform/ui/UiText.h"
#include "ui/BattleWindow.h"

#include <optional>

namespace selltest {
namespace {

// The three stored purse keys; absent keys read as none.
struct StoredPurse {
    std::optional<int> gold, owed, earned;
};

void Store(const StoredPurse& p) {
    if (p.gold) LocalSave::SetInt(CurrencyMgr::GOLD, *p.gold);
    if (p.owed) LocalSave::SetInt(CurrencyMgr::OWED_GOLD, *p.owed);
    if (p.earned) LocalSave::SetInt(CurrencyMgr::GOLD_EARNED, *p.earned);
}

int Stored(const char* key) { return LocalSave::GetInt(key, -1); }

class Purse : public ::testing::Test {
protected:
    void Start() { ASSERT_TRUE(bagtest::StartShippedGame(engine)); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    eng::Engine engine;
};

TEST_F(Purse, GoldAnEarlierRunStillOwedCountsInOnTheHudAtTheNextStart) {
    Store({10, 40, 50});
    Journal gold(SendType::GoldChange);
    eng::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("paying the 40 gold an earlier sale still owed"));
    BattleWindow* hud = BattleWindow::Instance();
    ASSERT_TRUE(hud);
    // One coin a frame from the first frame on, each stored together with what is still owed.
    for (int frame = 0; Stored(CurrencyMgr::OWED_GOLD) > 0 && frame < 60; ++frame) {
        EXPECT_EQ(Stored(CurrencyMgr::GOLD) + Stored(CurrencyMgr::OWED_GOLD), 50) << frame;
        EXPECT_EQ(hud->txtMoney->Text(), std::to_string(Stored(CurrencyMgr::GOLD))) << frame;
        Frames(1);
    }
    Frames(3);
    EXPECT_EQ(Stored(CurrencyMgr::GOLD), 50);
    EXPECT_EQ(Stored(CurrencyMgr::OWED_GOLD), 0);
    EXPECT_EQ(Stored(CurrencyMgr::GOLD_EARNED), 50) << "credited when it was sold, not again now";
    ASSERT_EQ(gold.Count(), 40u);
    EXPECT_EQ(gold.Ints().front(), (std::vector<int>{1, 11}));
    EXPECT_EQ(gold.Ints().back(), (std::vector<int>{1, 50}));
    EXPECT_EQ(hud->txtMoney->Text(), "50");
}

TEST_F(Purse, NothingOwedMeansNoCoinsAtStart) {
    Store({25, std::nullopt, 25});
    Journal gold(SendType::GoldChange);
    Start();
    Frames(10);
    EXPECT_EQ(gold.Count(), 0u);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 25);
    EXPECT_EQ(Stored(CurrencyMgr::GOLD_EARNED), 25);
}

TEST_F(Purse, AStoreFromBeforeTheEarningsStartsThemAtItsGoldAndWhatIsOwed) {
    // Checked in one process: Init reads the store, and later Inits read it again.
    struct Case {
        const char* what;
        StoredPurse stored;
        int owed, earned;
        const char* error;
    };
    const Case cases[] = {
        {"a fresh store", {}, 0, 0, nullptr},
        {"gold, nothing else", {120, std::nullopt, std::nullopt}, 0, 120, nullptr},
        {"gold and owed gold", {120, 30, std::nullopt}, 30, 150, nullptr},
        {"earnings kept as stored", {120, 30, 900}, 30, 900, nullptr},
        {"owed gold below 0", {120, -5, std::nullopt}, 0, 120, "\"OwedGold\" holds -5, which no sale can owe; reading 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalSave::DeleteAll();
        Store(c.stored);
        eng::LogCapture log;
        CurrencyMgr::Instance().Init();
        EXPECT_EQ(CurrencyMgr::Instance().OwedGold(), c.owed);
        EXPECT_EQ(CurrencyMgr::Instance().GoldEarned(), c.earned);
        EXPECT_EQ(Stored(CurrencyMgr::GOLD_EARNED), c.earned);
        if (c.error) {
            EXPECT_TRUE(log.Contains(c.error));
            EXPECT_EQ(Stored(CurrencyMgr::OWED_GOLD), 0);
        } else {
            for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
        }
    }
}

// Each coin as the HUD hears of it: whether it is being written inside a store batch, and
// what the store reads then for the owed gold.
struct CoinWatch {
    std::vector<bool> inBatch;
    std::vector<int> owedThen;
    CoinWatch() { Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack(this, &CoinWatch::On)); }
    ~CoinWatch() { Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack(this, &CoinWatch::On)); }
    void On(const Payload&) {
        inBatch.push_back(eng::SettingsStore::Main().InBatch());
        owedThen.push_back(Stored(CurrencyMgr::OWED_GOLD));
    }
};

TEST_F(Purse, EveryStoredStepOfASaleKeepsGoldPlusOwedEqualToTheEarnings) {
    Store({7, std::nullopt, std::nullopt});
    Start();
    CoinWatch coins;
    Land("fish1(Clone)", 8);
    Land("fish2(Clone)", 5);
    Send::SendMsg(SendType::BoxToHouse, {});
    const int earned = 7 + 8 * 5 + 5 * 10;
    EXPECT_EQ(Stored(CurrencyMgr::GOLD_EARNED), earned);
    for (int frame = 0; frame < 200; ++frame) {
        EXPECT_EQ(Stored(CurrencyMgr::GOLD) + Stored(CurrencyMgr::OWED_GOLD), earned) << frame;
        Frames(1);
    }
    EXPECT_EQ(Stored(CurrencyMgr::GOLD), earned);
    // Each coin and the owed gold it came from reach the file in one batch.
    ASSERT_EQ(coins.inBatch.size(), 90u);
    for (std::size_t i = 0; i < coins.inBatch.size(); ++i) {
        EXPECT_TRUE(coins.inBatch[i]) << i;
        EXPECT_EQ(coins.owedThen[i], 89 - static_cast<int>(i)) << i;
    }
    // Paying into a price marker spends gold: what went into the farm and the gold add up.
    CurrencyMgr::Instance().SetGold(CurrencyMgr::Instance().Gold() - 10);
    EXPECT_EQ(Stored(CurrencyMgr::GOLD_EARNED), earned);
}

TEST_F(Purse, ACountUpStopsWhenNothingIsOwedAnyMore) {
    // Coins only ever move owed gold into the purse: a count-up that outlives what is owed (the
    // store edited under the running game) pays no coin from nowhere.
    Start();
    Land("fish4(Clone)", 1);
    Send::SendMsg(SendType::BoxToBoat, {});
    ASSERT_EQ(CurrencyMgr::Instance().OwedGold(), 20);
    CurrencyMgr::Instance().PayOut(5);  // five coins of the 20 owed, paid early
    Frames(10);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 5);
    EXPECT_EQ(CurrencyMgr::Instance().OwedGold(), 15);
    Frames(200);  // the sale's own count-up pays what is left and stops there
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 20);
    EXPECT_EQ(CurrencyMgr::Instance().OwedGold(), 0);
    EXPECT_EQ(BagMgr::Instance().RunningSales(), 0);
}

}  // namespace
}  // namespace selltest
