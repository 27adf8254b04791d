// A sale's writes, one by one, on a real store file: a game killed just before any write of a
// sale's start finds the bag and the purse as they were before the sale or as the sale left
// them, never the fish gone without their gold owed (or the gold owed with the fish still in
// the bag); and every coin of the payout moves one gold from owed to paid in one step.
#include "SellFixture.h"

#include "platform/store/SettingsStore.h"
#include "tests/support/StoreWrites.h"

#include <filesystem>

namespace selltest {
namespace {

using test_support::CommittedRows;
using test_support::Only;
using test_support::StoreRows;
using test_support::StoreWrites;

class SaleWrites : public SellGame {
protected:
    void SetUp() override {
        ASSERT_TRUE(store.Opened());
        SellGame::SetUp();
    }

    test_support::MainStoreFile store{"sale-writes"};
    const std::filesystem::path file = store.File();
};

int Int(const StoreRows& rows, const char* key) {
    const auto it = rows.find(key);
    return it == rows.end() ? 0 : std::stoi(it->second);
}

// The bag before each sale: 12 fish1, 3 fish2 and 7 fish3 in three boxes, two in the top one.
const std::vector<std::string> BAG_KEYS{"Fish1", "Fish2", "Fish3", "Fish4", "BoxIndex", "CurBoxFish"};

class SaleStart : public SaleWrites {
protected:
    // Starts the sale and checks it writes its start as one step, then pays it out coin by
    // coin, each coin one step; `bagAfter` is the bag once the sale has started, `gold` what
    // it pays.
    void SellAndWatch(SendType sale, const StoreRows& bagAfter, int gold) {
        Land("fish1(Clone)", 12);
        Land("fish2(Clone)", 3);
        Land("fish3(Clone)", 7);
        Run(0.5f);
        const StoreRows before = CommittedRows(file);
        ASSERT_EQ(Int(before, "BoxIndex"), 3);
        ASSERT_EQ(Int(before, "OwedGold") + Int(before, "GoldEarned"), 0);

        std::vector<StoreWrites::Write> writes;
        {
            StoreWrites watch(file);
            Send::SendMsg(sale, {});
            writes = std::move(watch.writes);
        }
        const StoreRows after = CommittedRows(file);
        EXPECT_EQ(Only(after, BAG_KEYS), bagAfter);
        EXPECT_EQ(Int(after, "OwedGold"), gold);
        EXPECT_EQ(Int(after, "GoldEarned"), gold);
        EXPECT_EQ(Int(after, "Gold"), 0);
        // The fish leaving the bag, their boxes and the gold they owe are several writes, and
        // a kill just before any of them finds the file as it was before the sale.
        EXPECT_GE(writes.size(), 4u);
        for (std::size_t i = 0; i < writes.size(); ++i)
            EXPECT_EQ(writes[i].committed, before) << "killed just before write " << i << " (" << writes[i].key << ")";

        // The payout: before every write the file's gold and owed gold add up to the earnings.
        {
            StoreWrites watch(file);
            ASSERT_LE(FramesUntil([&] { return Mgr().RunningSales() == 0; }, 600), 600);
            writes = std::move(watch.writes);
        }
        EXPECT_GE(writes.size(), 2 * static_cast<std::size_t>(gold)) << "a coin writes the gold and what is owed";
        for (std::size_t i = 0; i < writes.size(); ++i) {
            const StoreRows& at = writes[i].committed;
            EXPECT_EQ(Int(at, "Gold") + Int(at, "OwedGold"), gold)
                << "killed just before write " << i << " (" << writes[i].key << ")";
        }
        const StoreRows paid = CommittedRows(file);
        EXPECT_EQ(Int(paid, "Gold"), gold);
        EXPECT_EQ(Int(paid, "OwedGold"), 0);
    }
};

TEST_F(SaleStart, AtTheHouseAKillBeforeAnyOfItsWritesLeavesTheBagAndThePurseBeforeOrAfterTheSale) {
    SellAndWatch(SendType::BoxToHouse,
                 {{"Fish1", "0"}, {"Fish2", "0"}, {"Fish3", "7"}, {"Fish4", "0"}, {"BoxIndex", "1"}, {"CurBoxFish", "0"}},
                 12 * 5 + 3 * 10);
}

TEST_F(SaleStart, AtThePierAKillBeforeAnyOfItsWritesLeavesTheBagAndThePurseBeforeOrAfterTheSale) {
    SellAndWatch(SendType::BoxToBoat,
                 {{"Fish1", "12"}, {"Fish2", "3"}, {"Fish3", "0"}, {"Fish4", "0"}, {"BoxIndex", "2"}, {"CurBoxFish", "0"}},
                 7 * 15);
}

}  // namespace
}  // namespace selltest
