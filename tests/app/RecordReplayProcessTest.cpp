// `--record` and `--replay` on the real game binary: a replay ends with the same `state` and the
// same stored values as the recorded run, and a file that cannot be replayed exactly is refused
// (or, from other content, warned about) before the game starts.
#include "tests/support/ShellCommand.h"
#include "tests/support/ScriptDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One finished run of the binary. Tests read it in a fixed order: first `exitCode` with `err` as
// the failure text, then values from `lines`.
struct GameRun {
    // Stays -1 until the command has run, so a run that was never made cannot pass for a good one.
    int exitCode = -1;
    std::string err;
    // What `JsonLines` makes of stdout alone, since `Game` sends stderr to a file. An empty list
    // is how the refusal tests see that the game never started.
    std::vector<nlohmann::json> lines;
    // The first line holding `key`, null when none does.
    nlohmann::json Line(const std::string& key) const {
        // `contains` is false for a line that is not an object, and it has to come first because
        // `line` is const here: indexing a const object by a missing key is undefined in
        // nlohmann::json.
        for (const auto& line : lines)
            if (line.contains(key)) return line[key];
        // A null lets callers index the result without a crash: `Line("summary")["frames"]` on a
        // run without a summary gives null, and the comparison fails as an ordinary test failure.
        return nullptr;
    }
    std::vector<nlohmann::json> All(const std::string& key) const {
        std::vector<nlohmann::json> found;
        for (const auto& line : lines)
            if (line.contains(key)) found.push_back(line[key]);
        return found;
    }
};

// Every row of a store file, each value as its SQLite type and exact bits.
std::map<std::string, std::string> StoreRows(const fs::path& file) {
    // Sorted by key, so two stores compare equal whatever order their rows were written in.
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    // Read-only, so a missing file is an error here and is not created as an empty store.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand out a handle even when opening fails, and it must still be closed;
        // closing a null one does nothing.
        sqlite3_close(db);
        // The message takes the place of the rows. It holds the path, so two stores that both fail
        // to open still differ, and the failed comparison prints the reason.
        return {{"", "cannot open " + file.string()}};
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, kind, value FROM settings", -1, &statement, nullptr);
    // A failed prepare leaves `statement` null; the loop is then skipped and the map stays empty.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The kind column is kept beside the value: an integer 77 of kind 0 becomes "kind 0 int
        // 77".
        std::string value = "kind " + std::to_string(sqlite3_column_int(statement, 1)) + " ";
        // Switches on the type SQLite holds, not on the kind column, so 1 stored as an integer
        // ("int 1") differs from 1.0 stored as a real ("real 4607182418800017408").
        switch (sqlite3_column_type(statement, 2)) {
            case SQLITE_INTEGER: value += "int " + std::to_string(sqlite3_column_int64(statement, 2)); break;
            case SQLITE_FLOAT:
                // The 64 bits as a number, because `to_string` on a double keeps six decimals and
                // would hide a small drift between a run and its replay. It also tells 0.0 from
                // -0.0.
                value += "real " + std::to_string(std::bit_cast<std::uint64_t>(sqlite3_column_double(statement, 2)));
                break;
            case SQLITE_TEXT: value += "text " + std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2))); break;
            default: value += "null"; break;
        }
        rows[key] = value;
    }
    // The statement goes before the connection: `sqlite3_close` refuses to close while a statement
    // is still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Fixture for runs that share one folder. Recordings, data folders, scripts and stderr files lie
// in `dir`, which comes with `Script` from `ScriptDir`. A test links two runs by giving both the
// same path.
class RecordReplay : public test_support::ScriptDir {
protected:
    RecordReplay() : ScriptDir("fishfarm-replay-") {}

    // The binary with these arguments (and environment settings before them); a run without a
    // data folder of its own keeps its log in the test's folder, not the home folder's.
    GameRun Game(const std::string& args, const std::string& environment = "") {
        // A new number for each run (stderr0.txt, stderr1.txt), so a later run does not overwrite
        // the errors of an earlier one.
        const fs::path err = dir / ("stderr" + std::to_string(runs++) + ".txt");
        // The assignments stand before the binary and so hold for this one command only. Nothing
        // is quoted: "--seed 3" arrives as two arguments, and a path with a space in it would be
        // split too.
        const std::string command = "XDG_DATA_HOME=" + (dir / "xdg").string() + " " + environment + " " +
                                    FISHFARM_BINARY + " " + args + " 2>" + err.string();
        GameRun run;
        const test_support::CommandRun done = test_support::RunCommand(command);
        run.exitCode = done.exitCode;
        run.lines = test_support::JsonLines(done.out);
        // Read after the command has ended, when its stderr file is complete.
        std::ifstream in(err);
        std::ostringstream text;
        text << in.rdbuf();
        run.err = text.str();
        return run;
    }
    // The same name gives the same folder, so two runs on `Data("a")` play one save, while a new
    // name starts from nothing.
    fs::path Data(const std::string& name) {
        const fs::path d = dir / name;
        fs::create_directories(d);
        return d;
    }
    // Binary on both sides, here and in `Write`: the tests cut and change single bytes, and no
    // line ending may be translated.
    static std::string Bytes(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next `Game` call opens it.
    static void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

    int runs = 0;
};

}  // namespace

TEST_F(RecordReplay, AScriptedRunReplaysToTheSameStateAndStoreWithTheDirectCommandsAfterItsLastFrame) {
    const fs::path recording = dir / "scripted.rec";
    // Walks, taps, keys, the pad, the store and the camera, and a store write after the last frame.
    const fs::path script = Script(
        "frames 2\nwalk -6 -20\ntap Win_BattleWindow/Root/yumiao\nwait 2\n"
        "store set int Gold 77\ncamera GameObjectPool/Env/CameraOverview 0.5\nkey down Right\nframes 20\nkey up Right\n"
        "pad stick -1 0.5\nframes 15\npad stick 0 0\npad button Start down\nframes 3\npad button Start up\nframes 5\n"
        "key down Escape\nframes 1\nkey up Escape\nwait 1\nstate\nstore set text Note after the last frame\n");
    // The script drives the run while the recording is made. Folder "a" belongs to this run, and
    // the replay gets an empty "b", so whatever "b" holds later came from the replay.
    const GameRun recorded = Game("--headless --data-dir " + Data("a").string() + " --script " + script.string() +
                                  " --record " + recording.string());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // The script asks for the state after its last frame, so this is the state the replay has to
    // end in.
    const nlohmann::json recordedState = recorded.Line("state");
    ASSERT_TRUE(recordedState.is_object());

    const GameRun replayed = Game("--headless --replay " + recording.string() + " --data-dir " + Data("b").string());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    const nlohmann::json replay = replayed.Line("replay");
    // Stops here when there is no replay line; the checks below would otherwise only compare
    // nulls.
    ASSERT_TRUE(replay.is_object()) << replayed.err;
    // The game's own verdict. The checks after it compare frames, state and store rows from
    // outside, so a wrong verdict does not pass alone.
    EXPECT_EQ(replay["matches"], true) << replay["differences"].dump();
    EXPECT_EQ(replay["frames"], recorded.Line("summary")["frames"]);
    EXPECT_EQ(replay["state"], recordedState);
    const auto rows = StoreRows(dir / "a" / "settings.db");
    EXPECT_EQ(StoreRows(dir / "b" / "settings.db"), rows);
    // Two stores that both lack the script's writes would be equal as well, and `at` below throws
    // on a missing key.
    ASSERT_TRUE(rows.contains("Note") && rows.contains("Gold"));
    EXPECT_EQ(rows.at("Note"), "kind 2 text after the last frame");
    EXPECT_EQ(rows.at("Gold"), "kind 0 int 77");
}

TEST_F(RecordReplay, TwentyGameMinutesOfTheAutoplayerReplayToTheSameStoreValueForValue) {
    const fs::path recording = dir / "bot.rec";
    // A farm with some gold saved already: the replay must start from it too.
    ASSERT_EQ(Game("--headless --data-dir " + Data("a").string() + " --script " + Script("store set int Gold 500\n").string())
                  .exitCode,
              0);
    // Played on the same folder as the script above, so the recording begins with the saved gold.
    // The replay's folder "b" is empty and can get that gold from the recording alone.
    const GameRun recorded = Game("--headless --bot --seconds 1200 --dt 0.15 --seed 7 --data-dir " + Data("a").string() +
                                  " --record " + recording.string());
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // A run without a sale would leave little in the store to compare.
    ASSERT_GT(recorded.Line("botSummary")["earned"].get<int>(), 0);

    const GameRun replayed = Game("--headless --replay " + recording.string() + " --data-dir " + Data("b").string());
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.Line("replay")["matches"], true) << replayed.Line("replay")["differences"].dump();
    EXPECT_EQ(replayed.Line("summary")["frames"], 8000);  // 1,200 s of 0.15 s frames
    const auto rows = StoreRows(dir / "a" / "settings.db");
    // Equal maps prove nothing when both are nearly empty, and a store that cannot be opened comes
    // back as a single row.
    EXPECT_GT(rows.size(), 20u);
    EXPECT_EQ(StoreRows(dir / "b" / "settings.db"), rows);
}

TEST_F(RecordReplay, ACutOrDamagedFileOrOneThatIsNoRecordingIsRefusedNamingTheFileAndTheFrame) {
    const fs::path recording = dir / "whole.rec";
    // 200 s in steps of 0.1 s make 2,000 frames, the number the upper bound at the end of this
    // test relies on.
    ASSERT_EQ(Game("--headless --bot --seconds 200 --dt 0.1 --data-dir " + Data("a").string() + " --record " +
                   recording.string())
                  .exitCode,
              0);
    const std::string bytes = Bytes(recording);
    // Long enough that the middle and the last byte lie well beyond the 17 bytes kept by the
    // header-only case.
    ASSERT_GT(bytes.size(), 2000u);

    struct Case {
        std::string name;
        std::string bytes;
        // A fragment of the expected message; the file's path is checked apart from it.
        std::string says;
    };
    std::string damaged = bytes;
    // XOR with a value other than zero always changes the byte, whatever it was, and the length
    // stays the same.
    damaged[bytes.size() / 2] = static_cast<char>(damaged[bytes.size() / 2] ^ 0x5a);
    // The cut files name the frame they stop in. The damaged one is only held to "in frame ",
    // because what goes wrong there depends on the byte that was hit.
    const std::vector<Case> cases{
        {"half.rec", bytes.substr(0, bytes.size() / 2), "cut short in frame "},
        {"last-byte.rec", bytes.substr(0, bytes.size() - 1), "cut short in frame "},
        {"damaged.rec", damaged, "in frame "},
        {"notes.rec", "frames 10\nstate\n", "not a recording of this game"},
        {"empty.rec", "", "not a recording of this game"},
        {"header-only.rec", bytes.substr(0, 17), "cut short at its start"},
    };
    for (const Case& c : cases) {
        const fs::path file = dir / c.name;
        Write(file, c.bytes);
        // A data folder for each case, so that a store left by one case cannot be blamed on
        // another.
        const GameRun run = Game("--headless --replay " + file.string() + " --data-dir " + Data("b-" + c.name).string());
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_NE(run.err.find("fishfarm: replay " + file.string() + ": "), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
        // No JSON on stdout and, below, no settings.db: the refusal comes before the game prints
        // or stores anything.
        EXPECT_TRUE(run.lines.empty()) << c.name << ": the game started";
        EXPECT_FALSE(fs::exists(dir / ("b-" + c.name) / "settings.db")) << c.name;
    }
    // A file without an end is not read to its end.
    const GameRun endless = Game("--headless --replay /dev/zero");
    EXPECT_EQ(endless.exitCode, 2);
    EXPECT_NE(endless.err.find("fishfarm: replay /dev/zero: not a recording of this game"), std::string::npos) << endless.err;

    // The frame it names is where the file gives out: half of a 2,000-frame run is past its start.
    const GameRun half = Game("--headless --replay " + (dir / "half.rec").string());
    std::smatch frame;
    // The first group is the frame it stopped in, the second the number of whole frames before it.
    // An assertion, because `stoi` on an unmatched group would throw.
    ASSERT_TRUE(std::regex_search(half.err, frame, std::regex("cut short in frame ([0-9]+) \\(([0-9]+) whole frames")));
    // The bounds are wide because the file is compressed: half of its bytes is not exactly half of
    // its frames.
    EXPECT_GT(std::stoi(frame[1]), 500);
    EXPECT_LT(std::stoi(frame[1]), 2000);
    // Frames are counted from 1, so with 1,200 whole frames the file gives out in frame 1201.
    EXPECT_EQ(std::stoi(frame[2]) + 1, std::stoi(frame[1]));
}

TEST_F(RecordReplay, AReplayOfARecordingFromOtherContentWarnsAndPlaysOn) {
    const fs::path recording = dir / "content.rec";
    ASSERT_EQ(Game("--headless --frames 120 --data-dir " + Data("a").string() + " --record " + recording.string()).exitCode, 0);
    // The same content with one file changed in a way the game does not see: a comment.
    const fs::path content = dir / "content";
    fs::copy(FISHFARM_SOURCE_DIR "/content", content, fs::copy_options::recursive);
    // Appending changes the bytes of the content while the run stays the same, so the warning can
    // be tested together with a replay that still matches.
    std::ofstream(content / "Scene" / "Main.txt", std::ios::app) << "# changed\n";

    // The counter-check: with the content it was recorded from, the same file must not bring the
    // warning.
    const GameRun same = Game("--headless --replay " + recording.string());
    EXPECT_EQ(same.err.find("other content"), std::string::npos) << same.err;
    // The variable points this one run at the changed copy.
    const GameRun other = Game("--headless --replay " + recording.string(), "FISHFARM_CONTENT=" + content.string());
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_NE(other.err.find("[W] Replay " + recording.string() + " was recorded with other content"), std::string::npos)
        << other.err;
    EXPECT_EQ(other.Line("replay")["matches"], true);
    EXPECT_EQ(other.Line("summary")["frames"], 120);
}

TEST_F(RecordReplay, AReplayLeavesASavedGameAloneAndTakesNoOptionOfItsRecording) {
    const fs::path recording = dir / "short.rec";
    ASSERT_EQ(Game("--headless --frames 30 --data-dir " + Data("a").string() + " --record " + recording.string()).exitCode, 0);
    // A data folder holding a save: the replay would have to replace it.
    const fs::path saved = Data("saved");
    ASSERT_EQ(Game("--headless --data-dir " + saved.string() + " --script " + Script("store set int Gold 4321\n").string())
                  .exitCode,
              0);
    // Taken before the refused replay and compared after it, value by value.
    const auto before = StoreRows(saved / "settings.db");
    const GameRun refused = Game("--headless --replay " + recording.string() + " --data-dir " + saved.string());
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find((saved / "settings.db").string() + " holds a save"), std::string::npos) << refused.err;
    EXPECT_EQ(StoreRows(saved / "settings.db"), before);

    // One option per run, so each is refused by itself. The script "x" does not exist, yet the
    // error must still be the one about the option.
    for (const char* option : {"--seed 3", "--bot", "--dt 0.1", "--frames 10", "--script x"}) {
        const GameRun run = Game(std::string("--headless --replay ") + recording.string() + " " + option);
        EXPECT_EQ(run.exitCode, 2) << option;
        EXPECT_NE(run.err.find("--replay plays the recording as it was made: it takes no"), std::string::npos) << option;
    }
    // And without a data folder it plays in memory.
    const GameRun inMemory = Game("--headless --replay " + recording.string());
    EXPECT_EQ(inMemory.exitCode, 0) << inMemory.err;
    EXPECT_EQ(inMemory.Line("replay")["matches"], true);
    // `Game` points XDG_DATA_HOME into the test's folder, so a store written to the default place
    // would turn up here.
    EXPECT_FALSE(fs::exists(dir / "xdg" / "fishfarm" / "settings.db"));
}

TEST_F(RecordReplay, ARecordingThatCannotBeWrittenStopsTheGameBeforeItStarts) {
    // The parent folder is never created, so opening the recording fails although the data folder
    // is fine.
    const GameRun run = Game("--headless --frames 10 --data-dir " + Data("a").string() + " --record " +
                             (dir / "no-such-folder" / "x.rec").string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("fishfarm: cannot write the recording " + (dir / "no-such-folder" / "x.rec").string()),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.lines.empty());
}
