// Runs the real game binary headless, as a player's machine would, and reads what it prints.
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Starts the built binary as a separate process and judges it from outside: by its exit code, the
// JSON lines on its standard output and the log lines on its standard error. Script writes a
// numbered script file; Game runs one process to its end and returns a GameRun. The processes of
// one test share a data directory, so what one stores the next can read. The test that kills the
// game forks by itself, because Game gives no process id.
struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    // Objects keep the order of printing, so the first is the first answer. Lines that do not
    // start with a brace are skipped, while a broken line that does makes parse throw and fails
    // the test.
    std::vector<nlohmann::json> Json() const {
        std::vector<nlohmann::json> objects;
        std::istringstream in(out);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line[0] == '{') objects.push_back(nlohmann::json::parse(line));
        return objects;
    }
};

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's directory;
        // leftovers under a reused id are removed below.
        dir = fs::temp_directory_path() / ("fishfarm-app-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path Script(const std::string& text) {
        const fs::path file = dir / ("script" + std::to_string(scripts++) + ".txt");
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before a process opens the file.
        std::ofstream(file) << text;
        return file;
    }

    GameRun Game(const std::string& args) {
        // Standard error goes to a file beside the data directory, which leaves the pipe to
        // standard output alone. The shell splits args at spaces, so one string can carry an
        // option with its value.
        const std::string cmd = std::string(FISHFARM_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                                " " + args + " 2>" + (dir / "stderr.txt").string();
        GameRun run;
        FILE* pipe = popen(cmd.c_str(), "r");
        char buffer[4096];
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
        // pclose waits for the process to end, so the error file is read only when it is complete.
        const int status = pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream errors(dir / "stderr.txt");
        std::ostringstream text;
        text << errors.rdbuf();
        run.err = text.str();
        return run;
    }

    fs::path dir;
    int scripts = 0;
};

}  // namespace

TEST_F(GameProcess, FreshStartRunsTwoSecondsAndLogsTheBannerFirst) {
    const GameRun run = Game("--seconds 2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto awake = run.err.find("[I]  Launch Awake Begin......");
    const auto version = run.err.find("[I]  OrvoFrameWork Version:0.1.5");
    const auto firstManager = run.err.find("LoadTable:<shop> start ...");
    ASSERT_NE(awake, std::string::npos);
    EXPECT_LT(awake, version);
    EXPECT_LT(version, firstManager);
    const auto objects = run.Json();
    ASSERT_FALSE(objects.empty());
    // Two seconds at 60 frames a second.
    EXPECT_EQ(objects.back()["summary"]["frames"], 120);
    // The log file in the data directory holds the same lines.
    std::ifstream logFile(dir / "data" / "fishfarm.log");
    std::ostringstream text;
    text << logFile.rdbuf();
    EXPECT_NE(text.str().find(" Launch Awake Begin......"), std::string::npos);
}

TEST_F(GameProcess, SavedValuesSurviveIntoTheNextProcess) {
    ASSERT_EQ(Game("--script " + Script("store set int Gold 321\nstore set float Speed 2.5\nstore set text Name 鱼塘\n").string()).exitCode, 0);
    const GameRun second = Game("--script " + Script("store get Gold\nstore get Speed\nstore get Name\n").string());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto objects = second.Json();
    ASSERT_GE(objects.size(), 3u);
    EXPECT_EQ(objects[0]["store"]["value"], 321);
    EXPECT_EQ(objects[1]["store"]["value"], 2.5);
    EXPECT_EQ(objects[2]["store"]["value"], "鱼塘");
}

TEST_F(GameProcess, AKilledGameLosesNoWriteThatReturned) {
    std::string script;
    for (int i = 0; i < 50; ++i) script += "store set int Key" + std::to_string(i) + " " + std::to_string(i * 7) + "\n";
    // Done is never set: its answer only marks that the fifty writes before it have returned. The
    // long wait keeps the game running until the kill comes.
    script += "store get Done\nwait 100000\n";
    const std::string cmd = std::string(FISHFARM_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                            " --script " + Script(script).string() + " 2>/dev/null";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        // With exec the game takes the shell's place under the same process id, so the signal hits
        // the game and not just a shell around it.
        execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), nullptr);
        // Reached only when execl fails; the child must not go on to run the rest of the test.
        _exit(127);
    }
    // With the parent's copy still open, read would not report the end of the output if the game
    // died early, and the loop would hang.
    close(fds[1]);
    // Kill the game as soon as it has answered the query after the last write.
    std::string seen;
    char c;
    while (seen.find("\"Done\"") == std::string::npos && read(fds[0], &c, 1) == 1) seen += c;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    // A normal exit would mean that the game had time to shut down, which is not the case under
    // test.
    ASSERT_TRUE(WIFSIGNALED(status));

    std::string reads;
    for (int i = 0; i < 50; ++i) reads += "store get Key" + std::to_string(i) + "\n";
    const auto objects = Game("--script " + Script(reads).string()).Json();
    ASSERT_GE(objects.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(objects[static_cast<std::size_t>(i)]["store"]["value"], i * 7) << i;
}

TEST_F(GameProcess, AGarbageStoreIsMovedAsideAndTheGameStarts) {
    const std::string garbage = "this is not a database, just some bytes \x01\x02\x03";
    std::ofstream(dir / "data" / "settings.db", std::ios::binary) << garbage;
    const GameRun run = Game("--seconds 0.5");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("[E] "), std::string::npos);
    EXPECT_NE(run.err.find("settings.db"), std::string::npos);
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(dir / "data")) {
        const std::string name = entry.path().filename().string();
        // rfind from position 0 matches only at the start of the name, so the fresh settings.db is
        // passed over.
        if (name.rfind("settings.db.broken-", 0) == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            kept = bytes.str() == garbage;
        }
    }
    EXPECT_TRUE(kept);
    EXPECT_TRUE(fs::exists(dir / "data" / "settings.db"));
}

TEST_F(GameProcess, ScriptErrorsEndTheRunWithCodeTwo) {
    // An unknown command, a missing argument and two values that are not numbers. Each stands on
    // the second line, after a valid one, so the reported line must be 2.
    for (const char* line : {"fly to the moon", "store get", "wait soon", "store set int Gold many"}) {
        const GameRun run = Game("--script " + Script(std::string("frames 1\n") + line + "\nstore get Gold\n").string());
        EXPECT_EQ(run.exitCode, 2) << line;
        const auto objects = run.Json();
        ASSERT_GE(objects.size(), 1u) << line;
        EXPECT_TRUE(objects[0].contains("error")) << line;
        EXPECT_EQ(objects[0]["line"], 2) << line;
    }
}

TEST_F(GameProcess, BadArgumentsAreNamed) {
    const GameRun run = Game("--seconds soon");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--seconds: \"soon\""), std::string::npos);
}

TEST_F(GameProcess, ScriptCommentsAndWaits) {
    const GameRun run = Game("--script " + Script("# a comment\nwait 0.5 # half a second\nframes 3\nstore get Gold\n").string());
    ASSERT_EQ(run.exitCode, 0);
    const auto objects = run.Json();
    ASSERT_EQ(objects.size(), 2u);
    // Half a second is 30 frames, and 3 more make 33; the comments cost none.
    EXPECT_EQ(objects.back()["summary"]["frames"], 33);
}

TEST_F(GameProcess, ScatteringFryFillsTheFirstPondWithoutErrors) {
    const GameRun run = Game("--script " + Script("frames 2\nwalk -6 -20\nwait 0.3\ntap Win_BattleWindow/Root/yumiao\n"
                                                  "wait 5\nstate\n")
                                               .string());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto objects = run.Json();
    // Stays null when no pond has the name, which the check after the loop catches.
    nlohmann::json pond;
    for (const auto& o : objects)
        if (o.contains("state"))
            for (const auto& p : o["state"]["farm"]["ponds"])
                if (p["name"] == "2-0-1-1") pond = p;
    ASSERT_TRUE(pond.is_object());
    EXPECT_EQ(pond["state"], "SmallFish");
    EXPECT_EQ(pond["points"][0]["fish"], 6);
    EXPECT_EQ(objects.back()["summary"]["errors"], 0);
}
