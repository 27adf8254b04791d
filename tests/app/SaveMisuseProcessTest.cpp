// The real game binary on a save that players' machines misuse every day: two games on one
// folder, a file held by another program, a read-only save, a small disk, values no play can
// make, and outside input too large or named like an address. Each time the game says what
// it does, keeps playing, and the save keeps every invariant of tools/kill_test.py.
#include "tests/app/StoreRows.h"
#include "tests/support/FileText.h"
#include "tests/support/InteractiveGame.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::ReadText;

// A finished run with its raw output. Unlike a parsed list, `out` can be searched again by `Lines`
// for each key a test needs.
struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs argv (no shell) with its output in files; `cwd` is the folder it starts in.
GameRun Execute(const std::vector<std::string>& argv, const fs::path& scratch, const fs::path& cwd = {},
            const std::vector<std::string>& env = {}) {
    // The same two names for every run in `scratch`. Each run overwrites them, so their text is
    // copied into the result before returning.
    const fs::path outFile = scratch / "run.out", errFile = scratch / "run.err";
    const pid_t child = fork();
    if (child == 0) {
        // `_exit` and not `exit`: the child is a copy of the test process and must not run its
        // exit handlers or flush its buffered output a second time.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        // `putenv` keeps the pointer instead of a copy. That holds here, because `env` lives until
        // `execvp` replaces the process. The entries are added to the inherited environment.
        for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
        freopen(outFile.c_str(), "w", stdout);
        freopen(errFile.c_str(), "w", stderr);
        std::vector<char*> args;
        // The pointers refer to the strings in `argv`, and `execvp` needs the null after the last
        // one. It looks names without a slash up in PATH, as "python3" and "unshare" require.
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Only reached when the program could not be started; 127 is what a shell reports for that
        // too.
        _exit(127);
    }
    int status = 0;
    // The output files are complete only once the child has ended.
    waitpid(child, &status, 0);
    // A run killed by a signal has no exit code and becomes -1, so a crash fails every check for
    // 0.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(outFile), ReadText(errFile)};
}

using app_test::StoreRows;

// The JSON lines a run printed that hold `key` at the top.
std::vector<nlohmann::json> Lines(const std::string& out, const std::string& key) {
    std::vector<nlohmann::json> found;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        // With exceptions off, a line that is not JSON gives a discarded value and is passed over,
        // so plain text between the JSON lines does no harm.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object() && j.contains(key)) found.push_back(j[key]);
    }
    return found;
}

// Fixture with a fresh temporary folder per test. `Script` and `Execute` put their files in `dir`;
// the save lies below it in `data`, so a test can compare or remove the save without touching its
// own scripts.
class SaveMisuseProcess : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "fishfarm-misuse-XXXXXX").string();
        // `mkdtemp` replaces the X's in the string itself, so `dir` is taken from `pattern` after
        // the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // `mkdtemp` makes a folder only its owner can enter. The read-only test plays as another
        // user, who has to get through `dir` to reach the save.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        data = dir / "data";
        fs::create_directories(data);
    }
    void TearDown() override {
        // Emptying a folder needs write and search access to it, so the owner gets both back
        // before `remove_all`.
        fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }

    // An argument list for `Execute`, one string per argument, so spaces in a path need no
    // quoting. Without `dataDir` the run uses the fixture's `data`.
    std::vector<std::string> Game(const std::vector<std::string>& args, const fs::path& dataDir = {}) const {
        std::vector<std::string> argv = {FISHFARM_BINARY, "--headless", "--data-dir",
                                         (dataDir.empty() ? data : dataDir).string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    fs::path Script(const std::string& name, const std::string& text) const {
        // The temporary stream closes with the statement, so the script is complete when its path
        // is returned.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
    // tools/kill_test.py's checks of a store as found, and of a restart on it.
    GameRun KillTestChecks(const fs::path& dataDir) const {
        // Runs in the same scratch folder as the game and so overwrites run.out and run.err;
        // earlier results are already held as strings.
        return Execute({"python3", FISHFARM_SOURCE_DIR "/tools/kill_test.py", "--check", "--binary", FISHFARM_BINARY,
                        "--data-dir", dataDir.string()},
                       dir);
    }

    fs::path dir;
    fs::path data;
};

TEST_F(SaveMisuseProcess, ASecondGameOnTheFolderSaysSoAndNeverWritesTheSave) {
    // The first game holds the folder and waits for its next command.
    test_support::InteractiveGame first(data);
    first.Send("store set int Gold 300");
    // Waiting for the answer makes sure the command was carried out before the next one is sent.
    ASSERT_TRUE(first.Read().has_value());
    first.Send("frames 2");
    // The state is answered after the two frames, so by now the first game has written its gold
    // and the file is at rest.
    ASSERT_TRUE(first.Ask("state").has_value());
    // Both files are compared, because with a write-ahead log new commits go to settings.db-wal
    // first and the database file alone could look untouched.
    const std::string before = ReadText(data / "settings.db") + ReadText(data / "settings.db-wal");

    // The second plays two minutes with the autoplayer: sales, an unlock, never a write.
    const GameRun second = Execute(Game({"--bot", "--seconds", "120", "--dt", "0.1", "--seed", "2"}), dir);
    // Being second is not a fatal error: the game reports it, plays on and ends normally.
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find("[E] Settings store: the data folder \"" + data.string() +
                              "\" is in use by another game"),
              std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("kept in memory only and will be lost at exit"), std::string::npos) << second.err;
    const auto bot = Lines(second.out, "botSummary");
    ASSERT_EQ(bot.size(), 1u) << second.out;
    EXPECT_GT(bot[0]["earned"].get<int>(), 0) << "the second game played on from the first one's gold";
    const auto summary = Lines(second.out, "summary");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_GE(summary[0]["errors"].get<int>(), 1) << "the summary counts the start-up's error";
    // Compared inside EXPECT_TRUE, so a failure prints the short message and not two binary files.
    EXPECT_TRUE(ReadText(data / "settings.db") + ReadText(data / "settings.db-wal") == before) << "the file changed";

    // The first game goes on saving as before.
    first.Send("store get Gold");
    // Asked after the second game has ended: the first one's value must still be its own 300.
    const auto gold = first.Read();
    ASSERT_TRUE(gold.has_value());
    EXPECT_EQ((*gold)["store"]["value"], 300);
    // Ending the input ends the game. The store is read after `Wait`, when no process holds the
    // folder any more.
    first.EndInput();
    EXPECT_EQ(first.Wait(), 0);
    // Rows read as the kind, a space and the value, so an int 300 of kind 0 is "0 300".
    EXPECT_EQ(StoreRows(data / "settings.db")["Gold"], "0 300");
    const GameRun checked = KillTestChecks(data);
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
}

TEST_F(SaveMisuseProcess, AFileHeldByAnotherProgramIsPlayedFromAtOnceAndTheGameHoldsItsOwnFile) {
    ASSERT_EQ(Execute(Game({"--script", Script("gold.txt", "store set int Gold 777\n").string()}), dir).exitCode, 0);
    // Read before the lock is taken: closing any other handle on the file would drop this
    // process's locks on it.
    const std::string before = ReadText(data / "settings.db");
    // Another program takes the file's write lock before the game starts.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((data / "settings.db").c_str(), &holder), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the first write.
    // The lock stays until the COMMIT below, so it covers the whole run of the game.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The script's `store get` shows what the game loaded while the file was locked.
    const GameRun held = Execute(
        Game({"--seconds", "30", "--dt", "0.1", "--script", Script("play.txt", "store get Gold\nwait 20\n").string()}),
        dir);
    EXPECT_EQ(held.exitCode, 0) << held.err;
    EXPECT_NE(held.err.find("[E] Settings store: cannot use \"" + (data / "settings.db").string() +
                            "\": database is locked (another program holds it)"),
              std::string::npos)
        << held.err;
    const auto gold = Lines(held.out, "store");
    ASSERT_EQ(gold.size(), 1u) << held.out;
    EXPECT_EQ(gold[0]["value"], 777) << "the game plays from what the file holds";
    const auto summary = Lines(held.out, "summary");
    ASSERT_EQ(summary.size(), 1u);
    // The script ends the run after its 20 s of waiting, before the 30 s of the option: 20 / 0.1
    // is 200 frames.
    EXPECT_EQ(summary[0]["frames"], 200) << "every frame ran";
    // Nothing was written inside the transaction, so this only gives up the lock, and any change
    // to the file below would be the game's.
    ASSERT_EQ(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(holder);
    EXPECT_TRUE(ReadText(data / "settings.db") == before) << "the file changed";

    // While the game plays, no other program can take the file from it, so none can split a
    // batch; the game saves on and the file is whole afterwards.
    test_support::InteractiveGame game(data);
    game.Send("frames 2");
    // The answer shows that the game is up and has its store open before another handle tries the
    // file.
    ASSERT_TRUE(game.Ask("state").has_value());
    sqlite3* other = nullptr;
    // Opening succeeds even on a held file, since SQLite first touches it when a statement runs.
    ASSERT_EQ(sqlite3_open((data / "settings.db").c_str(), &other), SQLITE_OK);
    // Retries for 50 ms and then gives up, so the check neither waits long nor fails on a brief
    // lock.
    sqlite3_busy_timeout(other, 50);
    // The mask leaves the primary result code, so the extended forms of SQLITE_BUSY count too: 517
    // & 0xff is 5.
    EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
    sqlite3_close(other);
    game.Send("store set int Gold 778");
    ASSERT_TRUE(game.Read().has_value());
    game.EndInput();
    EXPECT_EQ(game.Wait(), 0);
    // The attempt from outside left no mark: the later save of 778 reached the file.
    EXPECT_EQ(StoreRows(data / "settings.db")["Gold"], "0 778");
}

TEST_F(SaveMisuseProcess, AReadOnlySaveIsPlayedWithItsGoldAndLeftAsItIs) {
    // Root may write whatever the permissions say, so the game has to run as someone else, and
    // only root can start it that way.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run the game as a user who may not write the save";
    // Put before the game's arguments: it changes user and group, drops the other groups and then
    // runs the rest as a command.
    const std::vector<std::string> nobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    struct Case {
        const char* what;
        bool folderWritable;  // by the player: the file alone is read-only
    };
    for (const Case c : {Case{"a read-only file", true}, Case{"a read-only folder", false}}) {
        SCOPED_TRACE(c.what);
        // Each case starts with a new folder, so owner and permissions of the case before do not
        // carry over.
        fs::remove_all(data);
        fs::create_directories(data);
        ASSERT_EQ(Execute(Game({"--script", Script("gold.txt", "store set int Gold 777\n").string()}), dir).exitCode, 0);
        // The log was written by root in the run above; without it the player's run does not meet
        // a file of another user.
        fs::remove(data / "fishfarm.log");
        if (c.folderWritable) {
            // First case: the folder belongs to the player, but the save stays root's and is
            // readable only.
            ASSERT_EQ(chown(data.c_str(), 65534, 65534), 0);
            fs::permissions(data / "settings.db", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        } else {
            // Second case: the player owns the save itself but not the folder. SQLite needs to
            // create its journal files beside the database, so the save still cannot be written.
            ASSERT_EQ(chown((data / "settings.db").c_str(), 65534, 65534), 0);
        }
        const std::string before = ReadText(data / "settings.db");
        std::vector<std::string> argv = nobody;
        const auto game = Game({"--script", Script("play.txt", "store get Gold\nstore set int Gold 5\nwait 1\n").string()});
        argv.insert(argv.end(), game.begin(), game.end());
        const GameRun run = Execute(argv, dir);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find("[E] Settings store: \"" + (data / "settings.db").string() +
                               "\" cannot be written (read-only file or folder); the game plays from what it holds"),
                  std::string::npos)
            << run.err;
        const auto gold = Lines(run.out, "store");
        ASSERT_FALSE(gold.empty()) << run.out;
        // The first store line answers the `store get`, which runs before the script sets 5, so it
        // shows the gold that was loaded.
        EXPECT_EQ(gold[0]["value"], 777);
        // The script's 5 must not have reached the file.
        EXPECT_TRUE(ReadText(data / "settings.db") == before) << "the file changed";
        // A save that merely cannot be written must not be set aside as a broken one.
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
    }
}

TEST_F(SaveMisuseProcess, ASmallDiskKeepsAFifteenMinuteRunSavedWithinOneSale) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small disk";
    const fs::path disk = dir / "disk";
    const fs::path copy = dir / "copy";
    fs::create_directories(disk);
    fs::create_directories(copy);
    // A 4 MiB disk with about 300 KiB left, in a mount namespace of its own (gone with the run);
    // the store is copied out before the disk goes.
    const std::string game = std::string(FISHFARM_BINARY) + " --headless --bot --seconds 900 --dt 0.1 --seed 1 --data-dir " +
                             (disk / "data").string();
    // The filler takes 4,194,304 - 307,200 = 3,887,104 bytes. The game's exit code is kept before
    // `cp`, which would replace it, and is handed on at the end. 99 stands for a mount that
    // failed.
    const std::string inside = "mount -t tmpfs -o size=4m tmpfs " + disk.string() + " || exit 99; head -c " +
                               std::to_string(4 * 1024 * 1024 - 300 * 1024) + " /dev/zero > " + (disk / "filler").string() +
                               " 2>/dev/null; " + game + "; code=$?; cp -a " + (disk / "data").string() + "/. " +
                               copy.string() + "/; exit $code";
    // The mount exists only inside this namespace, so nothing has to be unmounted afterwards, and
    // the copy has to be made by the same shell.
    const GameRun run = Execute({"unshare", "-m", "sh", "-c", inside}, dir);
    // 127 means that `unshare` could not be started. Both codes are about the machine, not the
    // game, so the test is skipped.
    if (run.exitCode == 99 || run.exitCode == 127) GTEST_SKIP() << "no small disk can be mounted here: " << run.err;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Without this warning the disk had room enough and the checks below would say nothing about a
    // full one.
    EXPECT_NE(run.err.find("[W] Settings store: no room to write to"), std::string::npos) << "the disk never filled";
    const auto bot = Lines(run.out, "botSummary");
    ASSERT_EQ(bot.size(), 1u) << run.out;
    const auto rows = StoreRows(copy / "settings.db");
    ASSERT_TRUE(rows.contains("GoldEarned"));
    // Drops the kind and the space in front: "0 1500" becomes 1500.
    const int stored = std::stoi(rows.at("GoldEarned").substr(2));
    // One sale is at most ten boxes of ten fish at 20 gold.
    EXPECT_LE(bot[0]["earned"].get<int>() - stored, 2000) << "earned " << bot[0]["earned"] << ", saved " << stored;
    // The save may lag behind what was earned but must never be ahead of it. Both begin at zero,
    // because the disk's data folder is new.
    EXPECT_GE(bot[0]["earned"].get<int>(), stored);
    fs::remove(copy / "fishfarm.log");
    const GameRun checked = KillTestChecks(copy);
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
}

TEST_F(SaveMisuseProcess, ValuesNoPlayCanMakeAreRepairedAndNamed) {
    struct Case {
        const char* set;       // what a broken save holds
        const char* error;     // the line that names key, value and result
    };
    // Most values fall back to 0. A marker's remaining price is held to its range instead: 500 is
    // brought down to the price of 40, and -5 is raised to 0.
    const Case cases[] = {
        {"store set int Gold -5", "\"Gold\" holds -5, which no purse can hold; reading 0"},
        {"store set int BoxIndex 99", "no fish are counted in the 99 stored boxes; the bag starts empty"},
        {"store set int Plane2-1 5", "\"Plane2-1\" holds 5, which is no unlock record (1, 0 or -1); reading 0"},
        {"store set int Fishpond2-0-1-1 7", "\"Fishpond2-0-1-1\" holds 7, which is no unlock record (1, 0 or -1); reading 0"},
        {"store set int UnlockPlaneNum 1000", "\"UnlockPlaneNum\" holds 1000, which no farm of 49 cells can reach; reading 0"},
        {"store set int GoldPlane4-0-0 500", "\"GoldPlane4-0-0\" holds 500, outside 0 and its price 40; reading 40"},
        {"store set int GoldPlane1-1-0 -5", "\"GoldPlane1-1-0\" holds -5, outside 0 and its price 40; reading 0"},
    };
    // All the bad values go into one save, so a single start has to repair and name every one of
    // them.
    std::string broken;
    for (const Case& c : cases) broken += std::string(c.set) + "\n";
    // The first run only stores the values; the repair is looked for in the run after it, which
    // loads them.
    ASSERT_EQ(Execute(Game({"--script", Script("break.txt", broken).string()}), dir).exitCode, 0);
    const GameRun run = Execute(Game({"--script", Script("look.txt", "frames 2\nstate\n").string()}), dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const Case& c : cases) EXPECT_NE(run.err.find(c.error), std::string::npos) << c.set << "\n" << run.err;
    const auto states = Lines(run.out, "state");
    ASSERT_EQ(states.size(), 1u) << run.out;
    const auto& state = states[0];
    EXPECT_EQ(state["sales"]["Gold"], 0);
    EXPECT_EQ(state["bag"]["BoxIndex"], 0);
    EXPECT_EQ(state["farm"]["UnlockPlaneNum"], 0);
    // All three start as false, so an entry missing from the state fails the test like a wrong
    // one. The key holds the place: "Plane2-1" is the tile at x 2, y 1, and "GoldPlane4-0-0"
    // belongs to the marker at x 4, y 0.
    bool tileOpen = false, pondShown = false, markerAt40 = false;
    for (const auto& tile : state["farm"]["tiles"])
        if (tile["x"] == 2 && tile["y"] == 1) tileOpen = tile["unlocked"].get<bool>();
    for (const auto& pond : state["farm"]["ponds"])
        if (pond["name"] == "2-0-1-1") pondShown = pond["unlocked"].get<bool>() && pond["active"].get<bool>();
    for (const auto& marker : state["farm"]["markers"])
        if (marker["x"] == 4 && marker["y"] == 0) markerAt40 = marker["price"] == 40;
    EXPECT_TRUE(tileOpen) << "the level's open tile 2-1 is open again";
    EXPECT_TRUE(pondShown) << "the start pond shows again";
    EXPECT_TRUE(markerAt40) << "the marker 4-0 asks its price of 40";
    // The farm plays on: the autoplayer is not stuck.
    const GameRun played = Execute(Game({"--bot", "--seconds", "120", "--dt", "0.1"}), dir);
    EXPECT_EQ(played.exitCode, 0) << played.err;
    // The repaired save, after two more minutes of play, also has to pass the outside checks.
    const GameRun checked = KillTestChecks(data);
    EXPECT_EQ(checked.exitCode, 0) << checked.out << checked.err;
}

TEST_F(SaveMisuseProcess, GoldSumsStopAtTheLargestAmountInsteadOfWrapping) {
    // Gold is 3 below the largest int, so of the 10 owed 3 can be paid: Gold ends at 2147483647
    // and 10 - 3 = 7 stays owed.
    ASSERT_EQ(Execute(Game({"--script", Script("rich.txt", "store set int Gold 2147483644\nstore set int OwedGold 10\n"
                                                           "store set int GoldEarned 2147483647\n")
                                            .string()}),
                      dir)
                  .exitCode,
              0);
    // A new run loads these values, and its 20 frames give the game time to pay out.
    const GameRun run = Execute(Game({"--script", Script("look.txt", "frames 20\nstate\n").string()}), dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto states = Lines(run.out, "state");
    ASSERT_EQ(states.size(), 1u) << run.out;
    EXPECT_EQ(states[0]["sales"]["Gold"], 2147483647);
    EXPECT_EQ(states[0]["sales"]["OwedGold"], 7) << "what does not fit stays owed";
    const auto rows = StoreRows(data / "settings.db");
    // The file must agree with the printed state, so the paid part is gone from the debt in the
    // save as well.
    EXPECT_EQ(rows.at("Gold"), "0 2147483647");
    EXPECT_EQ(rows.at("OwedGold"), "0 7");
}

TEST_F(SaveMisuseProcess, OutsideInputTooLargeIsRefusedAndAnAddressLikeFolderIsAFolder) {
    const fs::path content = dir / "content";
    // A private copy, because the test replaces the level and adds prefabs.
    fs::copy(FISHFARM_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    std::string deep;
    // Each step opens one object inside the last one's children, and the second loop closes them
    // all, so the JSON itself is valid and only its depth is at fault.
    for (int i = 0; i < 20000; ++i) deep += R"({"name":"n","children":[)";
    deep += R"({"name":"leaf"})";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    std::ofstream(content / "Prefab/Deep.json") << deep;
    // Each prefab names the next one ten times. One Huge1 needs ten Huge2, a hundred Huge3 and so
    // on to ten million Huge8, out of eight small files, so the size shows only when templates are
    // expanded.
    for (int level = 1; level <= 8; ++level) {
        std::string children;
        // A comma before every child but the first; the last level holds plain objects and ends
        // the chain.
        for (int copy = 0; copy < 10; ++copy)
            children += std::string(copy ? "," : "") +
                        (level < 8 ? R"({"template":"Prefab/Huge)" + std::to_string(level + 1) + R"("})" : R"({"name":"x"})");
        std::ofstream(content / ("Prefab/Huge" + std::to_string(level) + ".json"))
            << R"({"name":"H)" + std::to_string(level) + R"(","children":[)" + children + "]}";
    }
    // The level the game loads first. Each case replaces it with one that pulls in an oversized
    // prefab.
    const fs::path level = content / "Prefab/Level1.json";
    const std::string shipped = ReadText(level);
    struct Case {
        const char* what;
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"20,000 objects deep", R"({"name":"Level1","children":[{"template":"Prefab/Deep"}]})",
         "objects nest deeper than 64 levels"},
        {"ten million objects", R"({"name":"Level1","children":[{"template":"Prefab/Huge1"}]})",
         "more than 100000 objects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(level) << c.text;
        // Half a second is enough, since the level is loaded at the start.
        const GameRun run = Execute(Game({"--seconds", "0.5"}), dir, {}, {"FISHFARM_CONTENT=" + content.string()});
        // A refused level does not stop the program: it reports the error and runs on without it.
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Only the start of the log is printed on failure, as it may be very long.
        EXPECT_NE(run.err.find(c.fragment), std::string::npos) << run.err.substr(0, 2000);
        EXPECT_NE(run.err.find("Prefab/"), std::string::npos);
        EXPECT_NE(run.err.find("LoadLevel: no template for level 1"), std::string::npos);
    }
    std::ofstream(level) << shipped;

    // A folder named like an address is a folder, in the current one.
    const std::string name = "file:x?mode=memory";
    // The name is relative, so the run starts in `dir`, and the folder has to appear there.
    const GameRun run = Execute(
        {FISHFARM_BINARY, "--headless", "--data-dir", name, "--script", Script("gold.txt", "store set int Gold 9\n").string()},
        dir, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The gold is found in a real file below the oddly named folder.
    EXPECT_EQ(StoreRows(dir / name / "settings.db")["Gold"], "0 9");
}

}  // namespace
