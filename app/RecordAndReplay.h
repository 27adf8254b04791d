#pragma once
// `--record FILE` and `--replay FILE` for the program: what each needs at the points of the
// start-up where it matters, the frame tap the loops call, and the end of the run.
//
// A replay ends in the same place as the recorded run: it starts from the store the recording
// began with, on the recorded seed and start scene, and steps the recorded frames with their
// inputs. At the end it compares the game's `state` and every stored value with what the
// recording noted at its end, prints one line saying so and fails (exit code 1) when they
// differ. It never plays on a save of the player's: its store is in memory, or in a
// --data-dir that holds none yet.
#include "app/FrameTap.h"
#include "app/Options.h"
#include "app/Recorder.h"
#include "app/Replay.h"

#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

class ScenarioDriver;

class RecordAndReplay {
public:
    RecordAndReplay();
    ~RecordAndReplay();
    RecordAndReplay(const RecordAndReplay&) = delete;
    RecordAndReplay& operator=(const RecordAndReplay&) = delete;

    // Reads and checks the replay, or opens the file to record into, before anything else
    // happens. False with `error` (the file and what is wrong).
    bool Prepare(const Options& options, std::string& error);
    bool Recording() const { return recorder != nullptr; }
    bool Replaying() const { return replay != nullptr; }

    // A replay's store, in place of the usual one: in memory, or --data-dir's when that holds
    // no saved value, filled with the values the recording started from. False with `error`
    // when the data folder holds a save.
    bool OpenReplayStore(const Options& options, std::string& error);

    // Right before the start scene is built (the engine exists, the content root is set):
    // seeds the random source; a recording notes the store and writes its header, then watches
    // the input and the driver's direct commands; a replay warns when the build or the content
    // are not the recording's.
    void BeforeStart(const Options& options, const std::string& version, ScenarioDriver* driver);
    // The start scene: the recording's, for a replay.
    std::string Scene(const Options& options) const;
    // What the loops call every frame, none outside recordings and replays.
    FrameTap* Tap();
    // A windowed replay opens at the size the recording started with.
    std::optional<std::pair<int, int>> WindowSize() const;

    // After the last frame: a recording writes its end; a replay plays what came after the last
    // frame, compares and prints its line. Returns the run's exit code.
    int Finish(int exitCode, std::ostream& out);

private:
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<Replay> replay;
    // Runs a replay's direct commands; what it prints goes nowhere.
    std::ostream quietOut{nullptr};
    std::unique_ptr<ScenarioDriver> quietDriver;
};
