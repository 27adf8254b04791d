// The real game binary on bad content and on a data directory it cannot write to or that
// fills up: each time an error line names the file, and every value already in the store
// file is still there afterwards, unchanged.
#include "tests/app/StoreRows.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using test_support::ReadText;

using app_test::StoreRows;

struct GameRun {
    int exitCode = -1;
    std::string err;
};

class BadInputProcess : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fishfarm-badinput-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        data = dir / "data";
        fs::create_directories(data);
        // A store with progress in it, made by the game itself.
        std::ofstream(dir / "progress.txt") << "store set int Gold 777\nstore set text Name my farm\nwait 1\n";
        const GameRun made = Game("--script " + (dir / "progress.txt").string());
        ASSERT_EQ(made.exitCode, 0) << made.err;
        saved = StoreRows(data / "settings.db");
        ASSERT_EQ(saved["Gold"], "0 777");
        // A second good start shows which values every start moves on (a count of starts).
        ASSERT_EQ(Game("--seconds 0.5").exitCode, 0);
        for (const auto& [key, value] : StoreRows(data / "settings.db"))
            if (saved.contains(key) && saved[key] != value) advancing.insert(key);
        saved = StoreRows(data / "settings.db");
    }
    void TearDown() override {
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }

    // `prefix` runs in the game's own shell before it (limits), `wrapper` runs the game (as
    // another user); stderr goes through a pipe, which a limit on file sizes does not stop.
    GameRun Game(const std::string& args, const std::string& prefix = "", const std::string& env = "",
                 const std::string& wrapper = "") {
        const fs::path errFile = dir / "stderr.txt";
        const fs::path statusFile = dir / "status.txt";
        const std::string game = std::string(FISHFARM_BINARY) + " --headless --data-dir " + data.string() + " " + args;
        const std::string command = "{ (" + prefix + " exec " + wrapper + " env " + env + " " + game + ") 2>&1 >/dev/null; echo $? >" +
                                    statusFile.string() + "; } | cat >" + errFile.string();
        std::system(("sh -c '" + command + "'").c_str());
        GameRun run;
        run.exitCode = std::stoi("0" + ReadText(statusFile));
        run.err = ReadText(errFile);
        return run;
    }

    // Every value saved before is in the file still, unchanged (but for what every start moves
    // on), and nothing was moved aside.
    void ExpectNothingLost() {
        const auto now = StoreRows(data / "settings.db");
        for (const auto& [key, value] : saved) {
            const auto it = now.find(key);
            EXPECT_TRUE(it != now.end() && (it->second == value || advancing.contains(key))) << key << " was " << value;
        }
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
    }

    fs::path dir;
    fs::path data;
    std::map<std::string, std::string> saved;
    std::set<std::string> advancing;
};

TEST_F(BadInputProcess, BrokenContentIsNamedAndTheSaveIsKept) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& content)> spoil;
        int exitCode;           // 1: the game cannot start; 0: it plays on without the broken part
        const char* fragment;   // in the error line, naming the file or resource
    };
    const auto write = [](const fs::path& file, const std::string& text) { std::ofstream(file) << text; };
    const Case cases[] = {
        {"a missing level", [](const fs::path& c) { fs::remove(c / "Prefab/Level1.json"); }, 0, "Prefab/Level1"},
        {"a malformed level", [&](const fs::path& c) { write(c / "Prefab/Level1.json", "{\"name\": "); },
         0, "Prefab/Level1.json: not valid JSON"},
        {"a level object with a bad name",
         [](const fs::path& c) {
             const fs::path file = c / "Prefab/Level/FishpondRoot.json";
             std::string text = ReadText(file);
             text.replace(text.find("\"name\": \"2-0-1-1\""), 17, "\"name\": \"2-x-1-1\"");
             std::ofstream(file) << text;
         },
         0, "FishpondRoot/2-x-1-1: the name \"2-x-1-1\" must read x-y-code-level"},
        {"a missing template of the level", [](const fs::path& c) { fs::remove(c / "Prefab/Level/FishpondRoot.json"); },
         0, "included template \"Prefab/Level/FishpondRoot\" is missing"},
        {"a missing start template", [](const fs::path& c) { fs::remove(c / "Scene/UIRoot.json"); }, 1, "Scene/UIRoot"},
        {"a malformed start template", [&](const fs::path& c) { write(c / "Scene/UIRoot.json", "{"); },
         1, "Scene/UIRoot.json: not valid JSON"},
        {"a missing table", [](const fs::path& c) { fs::remove(c / "refdata/shop.tsv"); }, 0, "refdata/shop"},
        {"a table with a repeated key", [&](const fs::path& c) { write(c / "refdata/shop.tsv", "x\nItemId\tUnLockType\tParam\tDesc\n1\tNone\t0\ta\n1\tGold\t5\tb\n"); },
         0, "duplicate key 1, name:shop, line:4"},
        {"a missing layer table", [](const fs::path& c) { fs::remove(c / "layers.tsv"); }, 1, "layers.tsv"},
        {"a malformed layer table", [&](const fs::path& c) { write(c / "layers.tsv", "Ground x\n"); },
         1, "layers.tsv line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path content = dir / "content";
        fs::remove_all(content);
        fs::copy(FISHFARM_SOURCE_DIR "/content", content, fs::copy_options::recursive);
        c.spoil(content);
        const GameRun run = Game("--seconds 0.5", "", "FISHFARM_CONTENT=" + content.string());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const auto line = run.err.find(c.fragment);
        ASSERT_NE(line, std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("[E] ", line) != std::string::npos, true) << run.err;
        ExpectNothingLost();
    }
}

TEST_F(BadInputProcess, AReadOnlyDataDirectoryIsNamedAndLeftAsItIs) {
    const std::string before = ReadText(data / "settings.db");
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Root writes anywhere, so the game then runs as the unprivileged user, as a player would.
    const std::string user = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    std::ofstream(dir / "play.txt") << "store set int Gold 5\nstore get Gold\nwait 0.5\n";
    const GameRun run = Game("--script " + (dir / "play.txt").string(), "", "", user);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("[E] Settings store: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find((data / "settings.db").string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("kept in memory only"), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(data / "settings.db"), before);
    ExpectNothingLost();
}

TEST_F(BadInputProcess, AFullDiskLosesNoValueSavedBefore) {
    std::string script;
    for (int i = 0; i < 200; ++i) script += "store set int Key" + std::to_string(i) + " " + std::to_string(i) + "\n";
    std::ofstream(dir / "fill.txt") << script;
    // No file may grow at all: nothing new can be written. The signal for a write past the
    // limit is ignored by the game itself.
    {
        const GameRun run = Game("--script " + (dir / "fill.txt").string(), "ulimit -f 0;");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("[E] Settings store: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find('"' + (data / "settings.db").string() + '"'), std::string::npos) << run.err;
        ExpectNothingLost();
    }
    // Files may not grow past 32 KiB: the write-ahead log fills that, is cut back when a
    // commit fails for want of room, and every write lands.
    {
        const GameRun run = Game("--script " + (dir / "fill.txt").string(), "ulimit -f 64;");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("[E] Settings store: "), std::string::npos) << run.err;
        const auto now = StoreRows(data / "settings.db");
        for (int i = 0; i < 200; ++i) EXPECT_EQ(now.count("Key" + std::to_string(i)), 1u) << i;
        ExpectNothingLost();
    }
}

}  // namespace

TEST_F(BadInputProcess, ADiskFillingUpInPlayNamesEachLostWriteAndKeepsTheOthers) {
    // More keys than a 32 KiB file holds: the first ones fit, the later ones cannot.
    constexpr int KEYS = 3000;
    std::string script;
    for (int i = 0; i < KEYS; ++i) script += "store set int Key" + std::to_string(i) + " " + std::to_string(i) + "\n";
    std::ofstream(dir / "fill.txt") << script;
    const GameRun run = Game("--script " + (dir / "fill.txt").string(), "ulimit -f 64;");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto now = StoreRows(data / "settings.db");
    // The lines that name lost writes, each naming the file.
    std::string named;
    std::istringstream lines(run.err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[E] Settings store: ", 0) == 0 && line.find('"' + (data / "settings.db").string() + '"') != std::string::npos)
            named += line + "\n";
    int kept = 0, lost = 0;
    bool gap = false;
    for (int i = 0; i < KEYS; ++i) {
        const std::string key = "Key" + std::to_string(i);
        if (now.contains(key)) {
            ++kept;
            EXPECT_EQ(now.at(key), "0 " + std::to_string(i)) << key;
            EXPECT_FALSE(gap) << key << " landed after an earlier write was lost: the order was broken";
        } else {
            ++lost;
            gap = true;
            EXPECT_NE(named.find('"' + key + '"'), std::string::npos) << key << " is neither in the file nor named as lost";
        }
    }
    EXPECT_GT(kept, 0) << "the writes before the disk filled up reach the file";
    EXPECT_GT(lost, 0) << "the limit on the file's size never bit";
    ExpectNothingLost();
}

TEST_F(BadInputProcess, ADataDirectoryThatCannotBeCreatedPlaysInMemory) {
    // A plain file where a folder of the path should be: no user, root neither, can make it.
    const fs::path blocked = dir / "progress.txt" / "data";
    const std::string before = ReadText(dir / "progress.txt");
    std::ofstream(dir / "play.txt") << "store set int Gold 5\nstore get Gold\nwait 0.5\n";
    const GameRun run = Game("--data-dir " + blocked.string() + " --script " + (dir / "play.txt").string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string store = "[E] Settings store: cannot create the folder \"" + blocked.string() + "\"";
    EXPECT_NE(run.err.find(store), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("kept in memory only and will be lost at exit"), std::string::npos) << run.err;
    // With no folder for the log either, its own error goes to stderr.
    EXPECT_NE(run.err.find("[E] Log: cannot open the log file \"" + (blocked / "fishfarm.log").string() + "\""),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadText(dir / "progress.txt"), before);
    ExpectNothingLost();
}

TEST_F(BadInputProcess, AScriptThatCannotBeReadIsNamed) {
    fs::create_directories(dir / "a-folder");
    for (const fs::path& script : {dir / "no-such-script.txt", dir / "a-folder"}) {
        SCOPED_TRACE(script.string());
        const GameRun run = Game("--script " + script.string());
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find("fishfarm: cannot read script " + script.string()), std::string::npos) << run.err;
        ExpectNothingLost();
    }
}

TEST_F(BadInputProcess, BadArgumentsAreNamedAndTheSaveIsKept) {
    struct Case {
        const char* args;
        const char* message;
    };
    const Case cases[] = {
        {"--seconds soon", "fishfarm: --seconds: \"soon\" is not a number of seconds"},
        {"--seconds 1 --frames -3", "fishfarm: --frames: \"-3\" is not a number of frames"},
        {"--seconds 1 --dt 0", "fishfarm: --dt: \"0\" is not a frame time"},
        {"--seconds 1 --seed 1.5", "fishfarm: --seed: \"1.5\" is not a whole number"},
        {"--seconds 1 --size 5", "fishfarm: --size: \"5\" is not a size"},
        {"--seconds 1 --fly", "fishfarm: unknown option --fly"},
        {"--seconds 1 --scene", "fishfarm: --scene needs"},
        {"", "fishfarm: --headless needs --seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const GameRun run = Game(c.args);
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        ExpectNothingLost();
    }
}
