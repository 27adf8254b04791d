// The bag across restarts, on a real store file: a game that ends restores the stack on the
// farmer's back, and a game killed at any moment of its catches leaves a bag the game really
// passed through. The games run in child processes, forked before this process touches the
// store, so no SQLite state crosses a fork.
#include "BagFixture.h"

#include "platform/base/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiText.h"
#include "tests/support/ChildProcess.h"
#include "ui/BattleWindow.h"


#include <filesystem>

namespace bagtest {
namespace {

using test_support::ChildGuard;
using test_support::ReceiveInt;
using test_support::SendInt;
using test_support::WaitFor;

class BagRestart : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("fishfarm-bag-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = dir / "settings.db";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::filesystem::path file;
};

// Starts the shipped game on the store file in a child process; the child runs `play` and
// exits with its result (it never returns into the test).
template <class Play>
pid_t ForkGame(const std::filesystem::path& file, Play play) {
    const pid_t child = fork();
    if (child != 0) return child;
    eng::Log::SetEchoToStderr(false);
    eng::Engine engine;  // first: the store is the engine's
    if (!eng::SettingsStore::Main().Open(file)) _exit(80);
    if (!StartShippedGame(engine)) _exit(81);
    _exit(play(engine));
}

TEST_F(BagRestart, TheNextStartCarriesTheSameStackOfBoxes) {
    const pid_t child = ForkGame(file, [](eng::Engine& engine) {
        Land("fish1(Clone)", 10);
        Land("fish3(Clone)", 13);
        engine.Step(FRAME);
        return 0;
    });
    ChildGuard guard(child);
    const int status = WaitFor(child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    eng::Engine engine;  // first: the store is the engine's
    ASSERT_TRUE(eng::SettingsStore::Main().Open(file));
    ASSERT_TRUE(StartShippedGame(engine));
    BagMgr& mgr = BagMgr::Instance();
    EXPECT_EQ(mgr.FishBagData()->BoxIndex(), 3);
    EXPECT_EQ(mgr.FishBagData()->CurBoxFishNum(), 3);
    EXPECT_EQ(ShownBoxes(), FirstShown(3));
    for (int i = 0; i < 3; ++i) {
        const BagItemView& box = *mgr.BoxAt(i);
        EXPECT_EQ(box.ItemGO->LocalScale(), box.startScale) << "shown as they were, no pop-in: box " << i;
        EXPECT_TRUE(box.ItemGO->ActiveInHierarchy()) << i;
    }
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    EXPECT_FLOAT_EQ(player->NumUI->Position().y, player->startUI_Y + 3 * PlayerItemView::PER_UI_OFFSET);
    EXPECT_EQ(mgr.GetCurBox(), mgr.BoxAt(2));
    BattleWindow* hud = BattleWindow::Instance();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->txtFish1->Text(), "10");
    EXPECT_EQ(hud->txtFish3->Text(), "13");

    // Catching on carries on from there: the third box fills, the fourth starts.
    Land("fish1(Clone)", 8);
    EXPECT_EQ(mgr.FishBagData()->BoxIndex(), 4);
    EXPECT_EQ(ShownBoxes(), FirstShown(4));
}

// The game of the kill test: fish n (from 0) is of kind n % 4 + 1, and once SALE_AT fish are
// carried (three boxes, the top one part full) everything is sold. Sales come often, so kills
// land inside them too.
constexpr int SALE_AT = 23;

struct BagState {
    std::array<int, 6> keys;  // Fish1..Fish4, BoxIndex, CurBoxFish
    int Total() const { return keys[0] + keys[1] + keys[2] + keys[3]; }
};

// The one bag the game passes through with `total` fish in it.
std::array<int, 6> StateWith(int total) {
    return {(total + 3) / 4, (total + 2) / 4, (total + 1) / 4, total / 4, (total + 9) / 10, total % 10};
}

int NextTotal(int total) { return total == SALE_AT ? 0 : total + 1; }

TEST_F(BagRestart, AGameKilledAtAnyMomentOfItsCatchesLeavesABagItPassedThrough) {
    // Each round restarts the game on what the file holds, lands fish and sells them as fast
    // as it can, reporting each bag it stored, and is killed after a different number
    // of reports. What the file holds then must be the last reported bag or the one after it.
    constexpr int ROUNDS = 40;
    constexpr int KILL_AFTER[] = {0, 1, 2, 5, 9, 17, 40, 90, 130, 230};
    int confirmed = 0;  // fish in the bag as last reported (or read back)
    for (int round = 0; round < ROUNDS; ++round) {
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = ForkGame(file, [&acks](eng::Engine&) {
            close(acks[0]);
            BagData& bag = *BagMgr::Instance().FishBagData();
            for (;;) {
                const int total = bag.Fish1Num() + bag.Fish2Num() + bag.Fish3Num() + bag.Fish4Num();
                if (total == SALE_AT)
                    bag.ClearBox(0, {"fish1", "fish2", "fish3", "fish4"});
                else
                    Land("fish" + std::to_string(total % 4 + 1) + "(Clone)");
                SendInt(acks[1], bag.Fish1Num() + bag.Fish2Num() + bag.Fish3Num() + bag.Fish4Num());
            }
            return 0;
        });
        ASSERT_GE(child, 0);
        ChildGuard guard(child);
        close(acks[1]);
        const int killAfter = KILL_AFTER[round % std::size(KILL_AFTER)];
        int value = 0;
        for (int n = 0; n < killAfter && ReceiveInt(acks[0], value); ++n) confirmed = value;
        ASSERT_EQ(kill(child, SIGKILL), 0);
        const int status = WaitFor(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the game stopped by itself, status " << status;
        while (ReceiveInt(acks[0], value)) confirmed = value;
        close(acks[0]);

        eng::SettingsStore reader;
        ASSERT_TRUE(reader.Open(file));
        BagState stored{{reader.GetInt(BagData::FISH1, 0), reader.GetInt(BagData::FISH2, 0),
                         reader.GetInt(BagData::FISH3, 0), reader.GetInt(BagData::FISH4, 0),
                         reader.GetInt(BagData::BOX_INDEX, 0), reader.GetInt(BagData::CUR_BOX_FISH, 0)}};
        const int total = stored.Total();
        ASSERT_EQ(stored.keys, StateWith(total)) << "round " << round << ": boxes and fish disagree";
        ASSERT_TRUE(total == confirmed || total == NextTotal(confirmed))
            << "round " << round << ": the file holds " << total << " fish, the game last stored " << confirmed;
        confirmed = total;
    }
}

}  // namespace
}  // namespace bagtest
