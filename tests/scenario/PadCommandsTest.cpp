// The scenario driver's gamepad: `pad stick X Y` and `pad button NAME down|up` reach the game
// through the same input path as a real pad's events, so they walk, tap and pause as one does.
#include "tests/support/ShellCommand.h"
#include "tests/support/ScriptDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Runs the game headless on short scripts and judges it by its exit code and the JSON lines it
// prints. Each test hands a script to the fixture, which launches the binary and returns both
// results together. One test compares a stick push with a pointer drag and then pauses and resumes
// the walk; the other feeds in bad commands one at a time.
struct GameRun {
    int exitCode = -1;
    std::vector<nlohmann::json> lines;
};

class PadCommands : public test_support::ScriptDir {
protected:
    PadCommands() : ScriptDir("fishfarm-pad-") {}

    // Every call gets its own data directory (data0, data1, ...) and the same seed, so no save
    // carries over and the positions of two runs can be compared exactly.
    GameRun Play(const std::string& script) {
        const std::string data = (dir / ("data" + std::to_string(runs++))).string();
        const std::string command = std::string(FISHFARM_BINARY) + " --headless --seed 1 --data-dir " + data +
                                    " --script " + Script(script).string() + " 2>/dev/null";
        const test_support::CommandRun done = test_support::RunCommand(command);
        return {done.exitCode, test_support::JsonLines(done.out)};
    }
    static nlohmann::json Farmer(const nlohmann::json& line) { return line["state"]["player"]["position"]; }

    int runs = 0;
};

}  // namespace

TEST_F(PadCommands, TheStickWalksLikeAFullDragAndStartPausesItUntilBClosesTheCard) {
    const GameRun dragged = Play("frames 60\npointer down 270 200\npointer move 390 200\nframes 30\nstate\n");
    // The stick is never released, so the walk can resume after B without a new push. The four
    // states are: after walking, just after Start, 30 frames later, and 30 frames after B.
    const GameRun pushed = Play(
        "frames 60\npad stick 1 0\nframes 30\nstate\n"
        "pad button Start down\nframes 2\npad button Start up\nstate\nframes 30\nstate\n"  // paused: he stands
        "pad button B down\nframes 1\npad button B up\nframes 30\nstate\n");                // carried on: he walks on
    ASSERT_EQ(dragged.exitCode, 0);
    ASSERT_EQ(pushed.exitCode, 0);
    ASSERT_GE(dragged.lines.size(), 1u);
    ASSERT_GE(pushed.lines.size(), 4u);
    EXPECT_GT(Farmer(dragged.lines[0])[0].get<float>(), 6.5f) << "the drag itself did not walk";
    EXPECT_EQ(Farmer(pushed.lines[0]), Farmer(dragged.lines[0]));
    EXPECT_EQ(Farmer(pushed.lines[2]), Farmer(pushed.lines[1]));
    EXPECT_GT(Farmer(pushed.lines[3])[0].get<float>(), Farmer(pushed.lines[2])[0].get<float>() + 2.0f);

    // +Y is up on the screen: away from the camera.
    const GameRun up = Play("frames 60\npad stick 0 1\nframes 30\nstate\n");
    ASSERT_EQ(up.exitCode, 0);
    ASSERT_GE(up.lines.size(), 1u);
    // Index 2 is depth. The drag went sideways only, so its end depth serves as the baseline.
    EXPECT_GT(Farmer(up.lines[0])[2].get<float>(), Farmer(dragged.lines[0])[2].get<float>() + 4.0f);
}

TEST_F(PadCommands, MalformedPadCommandsEndTheRunWithTheirUsage) {
    for (const auto& [line, says] : std::vector<std::pair<std::string, std::string>>{
             {"pad stick 1.5 0", "usage: pad stick X Y"},
             {"pad stick 0", "usage: pad stick X Y"},
             {"pad stick x y", "usage: pad stick X Y"},
             {"pad button Turbo down", "no button named \"Turbo\""},
             {"pad button A sideways", "usage: pad stick X Y"},
             {"pad", "usage: pad stick X Y"}}) {
        const GameRun run = Play(line + "\n");
        EXPECT_EQ(run.exitCode, 2) << line;
        ASSERT_FALSE(run.lines.empty()) << line;
        // A substring match, so the message may say more; a line without "error" yields "" and
        // fails here instead of throwing.
        EXPECT_NE(run.lines[0].value("error", "").find(says), std::string::npos) << line << ": " << run.lines[0].dump();
        EXPECT_EQ(run.lines[0]["line"], 1) << line;
    }
}
