// Sales across kills, on a real store file: a game killed at any moment of a sale, and again
// while the next start pays what was still owed, never loses or doubles the sale's gold or
// fish. The games run in child processes killed with SIGKILL; this process reads the file
// between them.
#include "SellFixture.h"

#include "platform/store/SettingsStore.h"
#include "platform/ui/UiText.h"
#include "tests/support/ChildProcess.h"
#include "ui/BattleWindow.h"

#include <filesystem>

namespace selltest {
namespace {

using test_support::ChildGuard;
using test_support::ReceiveInt;
using test_support::SendInt;
using test_support::WaitFor;

constexpr int GOLD_BEFORE = 37;
// The bag each round starts with: 12 fish1, 3 fish2, 7 fish3 in three boxes, two in the top.
constexpr std::array<int, 6> BAG{12, 3, 7, 0, 3, 2};
const std::array<const char*, 6> BAG_KEYS{BagData::FISH1, BagData::FISH2, BagData::FISH3,
                                          BagData::FISH4, BagData::BOX_INDEX, BagData::CUR_BOX_FISH};

struct Shop {
    const char* name;
    SendType sale;
    int gold;                  // what the bag's fish of its kinds are worth
    std::array<int, 6> after;  // the bag once they are sold
};
const Shop HOUSE{"house", SendType::BoxToHouse, 12 * 5 + 3 * 10, {0, 0, 7, 0, 1, 0}};
const Shop PIER{"pier", SendType::BoxToBoat, 7 * 15, {12, 3, 0, 0, 2, 0}};

struct Purse {
    int gold, owed, earned;
};

class SaleKill : public ::testing::Test {
protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN);  // a child that died early shows as a failed write
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() / ("fishfarm-sale-" + std::to_string(::getpid()) + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = dir / "settings.db";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A store from before the sale: the gold and the bag, nothing else.
    void Seed() const {
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
        eng::SettingsStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt(CurrencyMgr::GOLD, GOLD_BEFORE);
        for (std::size_t i = 0; i < BAG.size(); ++i) store.SetInt(BAG_KEYS[i], BAG[i]);
    }
    Purse ReadPurse(std::array<int, 6>& bag) const {
        eng::SettingsStore store;
        EXPECT_TRUE(store.Open(file));
        for (std::size_t i = 0; i < bag.size(); ++i) bag[i] = store.GetInt(BAG_KEYS[i], 0);
        return {store.GetInt(CurrencyMgr::GOLD, 0), store.GetInt(CurrencyMgr::OWED_GOLD, 0),
                store.GetInt(CurrencyMgr::GOLD_EARNED, -1)};
    }

    // Starts the shipped game on the file in a child that runs `beforeFrames` once and reports
    // that, then steps frames, reporting each, until `done` gives its exit code or it is
    // killed. It steps one frame per STEP it is sent, and freely from the first FREE on.
    template <class Before, class Done>
    pid_t ForkGame(Before beforeFrames, Done done) {
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0) return -1;
        const pid_t child = fork();
        if (child != 0) {
            close(up[1]);
            close(down[0]);
            reports = up[0];
            steps = down[1];
            return child;
        }
        close(up[0]);
        close(down[1]);
        eng::Log::SetEchoToStderr(false);
        eng::Engine engine;  // first: the store is the engine's
        if (!eng::SettingsStore::Main().Open(file)) _exit(80);
        if (!bagtest::StartShippedGame(engine)) _exit(81);
        beforeFrames();
        SendInt(up[1], -1);
        bool free = false;
        for (int frame = 0;; ++frame) {
            int order = FREE;
            if (!free && !ReceiveInt(down[0], order)) _exit(82);
            free = order == FREE;
            engine.Step(FRAME);
            SendInt(up[1], frame);
            if (const int code = done(); code >= 0) _exit(code);
        }
    }
    // Steps the started child `killAfter` frames one by one, lets it run on and kills it at
    // once: the kill lands anywhere in the frames just after.
    void KillAfter(pid_t child, int killAfter) {
        int frame = 0;
        ASSERT_TRUE(ReceiveInt(reports, frame)) << "the game did not start";
        for (int n = 0; n < killAfter; ++n) {
            ASSERT_TRUE(Order(STEP));
            ASSERT_TRUE(ReceiveInt(reports, frame));
        }
        Order(FREE);
        ASSERT_EQ(kill(child, SIGKILL), 0);
        const int status = WaitFor(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game stopped by itself, status " << status;
        ClosePipes();
    }
    // Lets the started child run freely until it exits by itself; its exit status.
    int RunToEnd(pid_t child) {
        int frame = 0;
        Order(FREE);
        while (ReceiveInt(reports, frame)) {
        }
        ClosePipes();
        return WaitFor(child);
    }
    bool Order(int order) const { return write(steps, &order, sizeof order) == static_cast<ssize_t>(sizeof order); }
    void ClosePipes() {
        close(reports);
        close(steps);
    }

    static constexpr int STEP = 1;
    static constexpr int FREE = 2;
    int reports = -1;
    int steps = -1;
    std::filesystem::path dir;
    std::filesystem::path file;
};

// Never ends by itself.
int Forever() { return -1; }

TEST_F(SaleKill, AKillAtAnyMomentOfASaleOrOfItsPayoutAtTheNextStartNeitherLosesNorDoublesIt) {
    // Frames into the sale: before the payout (it starts 1.5 s in, frame 90), on its first
    // coins, in the middle, around its end for each shop (90 and 105 coins), and after it.
    constexpr int SALE_KILLS[] = {0, 1, 3, 20, 88, 89, 90, 91, 93, 130, 178, 179, 180, 181, 194, 195, 196, 260};
    // Frames into the next start's payout, where some gold was still owed.
    constexpr int PAYOUT_KILLS[] = {0, 1, 7, 40};
    int round = 0;
    int partlyPaid = 0;
    for (const Shop* shop : {&HOUSE, &PIER}) {
        for (const int saleKill : SALE_KILLS) {
            SCOPED_TRACE(std::string(shop->name) + ", killed " + std::to_string(saleKill) + " frames into the sale");
            Seed();
            const int worth = GOLD_BEFORE + shop->gold;
            std::array<int, 6> bag{};
            // What the file holds adds up to the gold before plus the sale, whatever the moment.
            const auto expectWhole = [&](const char* when) {
                const Purse p = ReadPurse(bag);
                EXPECT_EQ(p.gold + p.owed, worth) << when << ": gold " << p.gold << " + owed " << p.owed;
                EXPECT_GE(p.owed, 0) << when;
                EXPECT_EQ(p.earned, worth) << when;
                EXPECT_EQ(bag, shop->after) << when << ": the sold fish left the bag once, with their boxes";
                return p;
            };

            pid_t child = ForkGame([shop] { Send::SendMsg(shop->sale, {}); }, Forever);
            ASSERT_GT(child, 0);
            {
                ChildGuard guard(child);
                KillAfter(child, saleKill);
            }
            Purse p = expectWhole("after the kill");
            ASSERT_FALSE(HasFailure());
            partlyPaid += p.owed > 0 && p.owed < shop->gold ? 1 : 0;

            // The next start pays what is owed, and is killed too on some rounds.
            if (p.owed > 0) {
                const int payoutKill = PAYOUT_KILLS[round++ % std::size(PAYOUT_KILLS)];
                child = ForkGame([] {}, Forever);
                ASSERT_GT(child, 0);
                ChildGuard guard(child);
                KillAfter(child, payoutKill);
                p = expectWhole("after a kill during the payout");
                ASSERT_FALSE(HasFailure());
            }

            // A start that runs until nothing is owed shows the whole gold on the HUD.
            child = ForkGame([] {}, [frames = 0]() mutable {
                if (CurrencyMgr::Instance().OwedGold() > 0) return ++frames < 1000 ? -1 : 4;
                return BattleWindow::Instance()->txtMoney->Text() == std::to_string(CurrencyMgr::Instance().Gold()) ? 0 : 3;
            });
            ASSERT_GT(child, 0);
            ChildGuard guard(child);
            const int status = RunToEnd(child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the HUD shows the gold; status " << status;
            p = expectWhole("after the payout");
            EXPECT_EQ(p.gold, worth);
            EXPECT_EQ(p.owed, 0);
        }
    }
    EXPECT_GE(partlyPaid, 8) << "kills landed in the middle of payouts";
}

}  // namespace
}  // namespace selltest
