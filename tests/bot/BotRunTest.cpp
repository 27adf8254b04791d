// The autoplayer played by the real game binary, headless: from a fresh start it sells its
// first fish and buys the first cells, with gold enough it buys the whole farm, it plays the
// same run for the same seed and frame time, and it gives up with exit code 3 on a farm where
// nothing can get on, saying what it was trying to do.
#include "tests/support/FileText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::ReadText;

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<nlohmann::json> lines;  // stdout, one JSON object a line

    // The first line holding `key`, or null.
    nlohmann::json Line(const std::string& key) const {
        for (const auto& line : lines)
            if (line.contains(key)) return line[key];
        return nullptr;
    }
    std::vector<nlohmann::json> Minutes() const {
        std::vector<nlohmann::json> minutes;
        for (const auto& line : lines)
            if (line.contains("minute")) minutes.push_back(line);
        return minutes;
    }
};

class BotRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fishfarm-bot-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // The game with these arguments (and a content folder of its own, when given).
    GameRun Game(const std::vector<std::string>& args, const fs::path& content = {}) {
        const fs::path outFile = dir / "stdout.txt", errFile = dir / "stderr.txt";
        const pid_t child = fork();
        if (child == 0) {
            const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            if (!content.empty()) setenv("FISHFARM_CONTENT", content.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(FISHFARM_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(FISHFARM_BINARY, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        GameRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadText(outFile);
        run.err = ReadText(errFile);
        std::istringstream lines(run.out);
        std::string line;
        while (std::getline(lines, line))
            if (!line.empty()) run.lines.push_back(nlohmann::json::parse(line, nullptr, false));
        return run;
    }

    // A data folder whose store holds this much gold, written by the game itself.
    fs::path StoreWithGold(const std::string& name, int gold) {
        const fs::path data = dir / name;
        const fs::path script = dir / (name + ".txt");
        std::ofstream(script) << "store set int Gold " << gold << "\n";
        const GameRun made = Game({"--headless", "--data-dir", data.string(), "--script", script.string()});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return data;
    }

    fs::path dir;
};

TEST_F(BotRun, WithGoldEnoughForEverythingTheBotBuysTheWholeFarmAndEnds) {
    const fs::path data = StoreWithGold("rich", 40000);
    const GameRun run = Game({"--headless", "--bot", "--dt", "0.1", "--seed", "2", "--data-dir", data.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json summary = run.Line("botSummary");
    ASSERT_TRUE(summary.is_object()) << run.out;
    EXPECT_EQ(summary["result"], "farm bought");
    // Every floor tile and small pond, and all eight merges of the level.
    EXPECT_EQ(summary["unlocks"], 45);
    EXPECT_EQ(summary["merges"], 8);
    ASSERT_EQ(summary["unlockTimes"].size(), 45u);
    ASSERT_EQ(summary["mergeTimes"].size(), 8u);
    EXPECT_EQ(summary["spent"], 38610);
    EXPECT_EQ(summary["gold"], 40000 - 38610);
    // The run goes on for five seconds after the last cell, while its merges play.
    ASSERT_TRUE(summary["wholeFarm"].is_number());
    const double bought = summary["wholeFarm"].get<double>();
    EXPECT_NEAR(summary["seconds"].get<double>() - bought, 5.0, 0.15);
    EXPECT_EQ(summary["unlockTimes"].back(), bought);
    EXPECT_LE(summary["mergeTimes"].back().get<double>(), summary["seconds"].get<double>());
    EXPECT_LE(summary["firstUnlock"].get<double>(), summary["firstMerge"].get<double>());
    // A line a minute of game time, the last one before the end.
    const auto minutes = run.Minutes();
    ASSERT_EQ(minutes.size(), static_cast<std::size_t>(summary["seconds"].get<double>() / 60));
    for (std::size_t k = 0; k < minutes.size(); ++k) {
        EXPECT_EQ(minutes[k]["minute"], k + 1);
        EXPECT_GE(minutes[k]["unlocks"].get<int>(), k == 0 ? 0 : minutes[k - 1]["unlocks"].get<int>());
    }
    EXPECT_EQ(run.Line("summary")["errors"], 0) << run.err;

    // Played again on the bought farm, the run ends at once.
    const GameRun again = Game({"--headless", "--bot", "--seed", "2", "--data-dir", data.string()});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.Line("botSummary")["result"], "farm bought");
    EXPECT_LT(again.Line("summary")["seconds"].get<double>(), 6.0);
    EXPECT_LT(again.Line("botSummary")["wholeFarm"].get<double>(), 0.1);
    EXPECT_TRUE(again.Line("botSummary")["firstUnlock"].is_null());  // nothing left to buy
}

TEST_F(BotRun, FromAFreshStartAFewMinutesBuyTheFirstCellsWithFishSoldAtTheShopHouse) {
    const GameRun run = Game({"--headless", "--bot", "--seconds", "240", "--seed", "3", "--data-dir", (dir / "fresh").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json summary = run.Line("botSummary");
    ASSERT_TRUE(summary.is_object()) << run.out;
    EXPECT_EQ(summary["result"], "time up");
    EXPECT_GE(summary["unlocks"].get<int>(), 3);
    // The first pond's fish1, sold at the house for the 5 gold its sign asks, paid the cells.
    const int sold = summary["sold"]["fish1"].get<int>();
    EXPECT_GE(sold, 12);
    EXPECT_LE(sold, summary["caught"]["fish1"].get<int>());
    EXPECT_EQ(summary["earned"], 5 * sold);
    EXPECT_GT(summary["spent"].get<int>(), 0);
    EXPECT_LE(summary["spent"].get<int>() + summary["gold"].get<int>(), summary["earned"].get<int>());
    // A line each minute, the earnings growing.
    const auto minutes = run.Minutes();
    ASSERT_EQ(minutes.size(), 4u);
    EXPECT_GT(minutes[3]["earned"].get<int>(), minutes[0]["earned"].get<int>());
    EXPECT_EQ(run.Line("summary")["errors"], 0) << run.err;
}

TEST_F(BotRun, TheSameSeedAndFrameTimePlayTheSameRun) {
    const fs::path first = StoreWithGold("first", 1500);
    const fs::path second = dir / "second";
    fs::copy(first, second, fs::copy_options::recursive);
    const auto play = [&](const fs::path& data) {
        return Game({"--headless", "--bot", "--seconds", "150", "--dt", "0.05", "--seed", "11", "--data-dir", data.string()});
    };
    const GameRun a = play(first);
    const GameRun b = play(second);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.out, b.out);
    // A run with something in it: cells bought, fish caught.
    const nlohmann::json summary = a.Line("botSummary");
    ASSERT_TRUE(summary.is_object()) << a.out;
    EXPECT_GE(summary["unlocks"].get<int>(), 5);
    EXPECT_GT(summary["caught"]["fish1"].get<int>(), 0);
    EXPECT_EQ(a.Minutes().size(), 2u);
}

TEST_F(BotRun, AFarmWhereNothingCanGetOnEndsWithExitCodeThreeNamingWhatTheBotTried) {
    // The farm's only pond moved out to sea, an island of its own banks that no floor reaches.
    const fs::path content = dir / "content";
    fs::copy(FISHFARM_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    const fs::path pondsFile = content / "Prefab" / "Level" / "FishpondRoot.json";
    nlohmann::json ponds = nlohmann::json::parse(ReadText(pondsFile));
    bool moved = false;
    for (auto& pond : ponds["children"])
        if (pond.value("name", "") == "2-0-1-1") {
            pond["position"] = {-6, 0, 80};
            moved = true;
        }
    ASSERT_TRUE(moved) << "the level has no pond 2-0-1-1";
    std::ofstream(pondsFile) << ponds.dump(2);

    // --seconds only ends a run that would not give up.
    const GameRun run = Game({"--headless", "--bot", "--seconds", "400", "--dt", "0.1", "--seed", "1", "--data-dir", (dir / "data").string()},
                         content);
    EXPECT_EQ(run.exitCode, 3) << run.err;
    const nlohmann::json stuck = run.Line("stuck");
    ASSERT_TRUE(stuck.is_object()) << run.out;
    const std::string said = stuck["doing"].get<std::string>() + " " + stuck["trouble"].get<std::string>();
    EXPECT_NE(said.find("pond 2-0-1-1"), std::string::npos) << said;
    EXPECT_NE(said.find("no way there"), std::string::npos) << said;
    // Five minutes of game time without progress, then the end.
    const double seconds = run.Line("summary")["seconds"].get<double>();
    EXPECT_GE(seconds, 300.0);
    EXPECT_LT(seconds, 301.0);
    EXPECT_EQ(run.Line("botSummary")["result"], "stuck");
    EXPECT_EQ(run.Line("botSummary")["exit"], 3);
    EXPECT_NE(run.err.find("Bot stuck: no progress for 300 s of game time"), std::string::npos) << run.err;
}

TEST_F(BotRun, TheBotAndAScriptCannotBothPlay) {
    std::ofstream(dir / "script.txt") << "wait 1\n";
    const GameRun run = Game({"--headless", "--bot", "--script", (dir / "script.txt").string(), "--data-dir", (dir / "data").string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--bot and --script"), std::string::npos) << run.err;
}

}  // namespace
