// A merge's writes, one by one, on a real store file: a game killed just before any write
// from the purchase of the last pond until the merged pond stands finds each merge's two
// sources and its big pond as they were before that merge or as it left them, never one
// source gone without the other or without its big pond.
#include "MergeFixture.h"

#include "platform/store/SettingsStore.h"
#include "tests/support/StoreWrites.h"

#include <filesystem>

namespace {

using namespace mergetest;
using test_support::Only;
using test_support::StoreRows;
using test_support::StoreWrites;

class MergeWrites : public MergeGame {
protected:
    void SetUp() override { ASSERT_TRUE(store.Opened()); }

    // One merge: the records of its two sources and its big pond, and what they may read
    // between its writes: as before it ("1, 1, 0"), or as after it ("-1, -1, 1"); for a
    // merge that waits for another, as before that one too, and for a big pond merged on
    // into a bigger one, as after that ("-1" itself). The last state is how they end.
    struct Merge {
        std::vector<std::string> keys;
        std::vector<StoreRows> allowed;
    };
    static StoreRows Rows(const std::vector<std::string>& keys, const std::vector<const char*>& values) {
        StoreRows rows;
        for (std::size_t i = 0; i < keys.size(); ++i) rows[keys[i]] = values[i];
        return rows;
    }
    static Merge Of(const std::string& first, const std::string& second, const std::string& big,
                    std::vector<std::vector<const char*>> states) {
        Merge merge{{"Fishpond" + first, "Fishpond" + second, "Fishpond" + big}, {}};
        for (const auto& state : states) merge.allowed.push_back(Rows(merge.keys, state));
        return merge;
    }

    // Buys the pond at (x, y), then steps 3 s of frames, looking at the file before every
    // write: each merge's records read as one of its allowed states, and end as its last.
    void BuyAndWatch(int x, int y, const std::vector<Merge>& merges) {
        PayOff(x, y);
        Mark();
        std::vector<StoreWrites::Write> writes;
        {
            StoreWrites watch(file);
            RunTo(3.0);
            writes = std::move(watch.writes);
        }
        ASSERT_GE(writes.size(), 3 * merges.size()) << "each merge writes its three records";
        for (const Merge& merge : merges) {
            for (std::size_t i = 0; i < writes.size(); ++i) {
                const StoreRows at = Only(writes[i].committed, merge.keys);
                EXPECT_NE(std::find(merge.allowed.begin(), merge.allowed.end(), at), merge.allowed.end())
                    << "killed just before write " << i << " (" << writes[i].key << "): " << ::testing::PrintToString(at);
            }
            EXPECT_EQ(Only(test_support::CommittedRows(file), merge.keys), merge.allowed.back());
        }
    }

    test_support::MainStoreFile store{"merge-writes"};
    const std::filesystem::path file = store.File();
};

TEST_F(MergeWrites, AKillBeforeAnyWriteOfAPairsMergeFindsThePairOrItsBigPond) {
    LocalSave::SetInt("Plane1-1", 1);
    LocalSave::SetInt(PlaneMgr::UNLOCK_PLANE_NUM, 1);
    StartGame();
    AddFish(*Small(2, 0), 0, 6);
    BuyAndWatch(1, 0, {Of("1-0-1-1", "2-0-1-1", "Big-1-2-10_20", {{"1", "1", "-"}, {"-1", "-1", "1"}})});
    EXPECT_TRUE(Big("Big-1-2-10_20")->ItemGO()->ActiveSelf());
}

TEST_F(MergeWrites, AKillBeforeAnyWriteOfABlocksTwoMergesFindsEachBeforeOrAfterIt) {
    LocalSave::SetInt("Fishpond5-1-3-1", -1);
    LocalSave::SetInt("Fishpond6-1-3-1", -1);
    LocalSave::SetInt("FishpondBig-3-2-51_61", 1);
    LocalSave::SetInt("Fishpond5-2-3-1", 1);
    StartGame();
    AddFish(*Big("Big-3-2-51_61"), 0, 6);
    AddFish(*Small(5, 2), 0, 4);
    BuyAndWatch(6, 2,
                {Of("5-2-3-1", "6-2-3-1", "Big-3-2-52_62", {{"1", "1", "-"}, {"-1", "-1", "1"}, {"-1", "-1", "-1"}}),
                 Of("Big-3-2-51_61", "Big-3-2-52_62", "Big-3-4", {{"1", "-", "-"}, {"1", "1", "-"}, {"-1", "-1", "1"}})});
    EXPECT_TRUE(Big("Big-3-4")->ItemGO()->ActiveSelf());
}

}  // namespace
