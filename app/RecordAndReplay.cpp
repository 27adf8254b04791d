/*
 * Ties a run to a recording, either writing one or playing one back. Prepare comes first: it sets
 * `replay` or `recorder`, or neither, and the later calls branch on that. For a replay,
 * OpenReplayStore fills the store and BeforeStart restores the seed; for a recording, BeforeStart
 * writes down the same things. The frame loop works through Tap. Finish then either saves the end
 * state or compares the replay's end with the recorded one, and settles the exit code.
 */
#include "app/RecordAndReplay.h"

#include "app/FarmCommands.h"
#include "app/PlayerCommands.h"
#include "app/RunIdentity.h"
#include "app/ScenarioDriver.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/content/Resources.h"
#include "platform/scene/Time.h"
#include "platform/store/SettingsStore.h"
#include "ui/PauseWindow.h"

#include <nlohmann/json.hpp>

#include <map>
#include <ostream>
#include <random>

namespace {

// At most this many differences are listed.
constexpr std::size_t MAX_DIFFERENCES = 10;

// Where the replay's store and `state` part from the recording's end, in words.
std::vector<std::string> Differences(const recording::End& recorded, const nlohmann::json& state,
                                     const std::vector<recording::StoredValue>& store) {
    std::vector<std::string> found;
    // Sorted by key, so the order of the two lists does not matter and differences come out in key
    // order. The maps hold pointers into the vectors passed in, which must stay unchanged until
    // this returns.
    std::map<std::string, const recording::StoredValue*> then, now;
    for (const auto& v : recorded.store) then[v.key] = &v;
    for (const auto& v : store) now[v.key] = &v;
    for (const auto& [key, value] : then) {
        const auto it = now.find(key);
        if (it == now.end())
            found.push_back("store " + key + ": " + value->ValueText() + " in the recording, missing in the replay");
        else if (!(*value == *it->second))
            found.push_back("store " + key + ": " + value->ValueText() + " in the recording, " + it->second->ValueText() +
                            " in the replay");
    }
    // The first loop found missing and changed keys; this one adds those that only the replay has.
    for (const auto& [key, value] : now)
        if (!then.contains(key))
            found.push_back("store " + key + ": missing in the recording, " + value->ValueText() + " in the replay");

    // With exceptions switched off, broken text gives a discarded value, which is reported as a
    // difference instead of ending the program.
    const nlohmann::json recordedState = nlohmann::json::parse(recorded.state, nullptr, false);
    if (recordedState.is_discarded()) {
        found.push_back("state: the recording's state is not JSON");
    } else if (recordedState != state) {
        // Each step of the JSON patch names one place that differs. If "paused" was false and is
        // now true, the path is "/paused" and the line reads: state /paused: false in the
        // recording, true in the replay.
        for (const nlohmann::json& op : nlohmann::json::diff(recordedState, state)) {
            const std::string path = op.value("path", "");
            const nlohmann::json::json_pointer pointer(path);
            // Asks before reading, because at() throws for a path that this side does not have.
            const std::string before = recordedState.contains(pointer) ? recordedState.at(pointer).dump() : "nothing";
            const std::string after = state.contains(pointer) ? state.at(pointer).dump() : "nothing";
            found.push_back("state " + path + ": " + before + " in the recording, " + after + " in the replay");
        }
    }
    return found;
}

}  // namespace

RecordAndReplay::RecordAndReplay() = default;
RecordAndReplay::~RecordAndReplay() = default;

bool RecordAndReplay::Prepare(const Options& options, std::string& error) {
    // A replay takes precedence, so `replay` and `recorder` are never both set here.
    if (!options.replay.empty()) {
        replay = Replay::Load(options.replay, error);
        return replay != nullptr;
    }
    if (!options.record.empty()) {
        recorder = Recorder::Create(options.record, error);
        if (!recorder) return false;
        recorder->SetRealTime(!options.headless && !options.dtGiven);
    }
    return true;
}

bool RecordAndReplay::OpenReplayStore(const Options& options, std::string& error) {
    if (!replay) return true;
    eng::SettingsStore& store = eng::SettingsStore::Main();
    // Without a given folder no file is opened, and the recorded values go into the store as it
    // is, in memory.
    if (options.dataDirGiven) {
        const std::filesystem::path file = options.dataDir / "settings.db";
        store.Open(file);
        // Tested before WriteStore, which would otherwise mix the recorded values into somebody's
        // save. The store is closed again so that the refused file does not stay open.
        if (!store.Keys().empty()) {
            store.Close();
            error = "replay " + replay->Name() + ": " + file.string() +
                    " holds a save; a replay starts from the store it recorded, so give it a data folder without "
                    "one (or none: it then plays in memory)";
            return false;
        }
    }
    recording::WriteStore(store, replay->Header().store);
    return true;
}

void RecordAndReplay::BeforeStart(const Options& options, const std::string& version, ScenarioDriver* driver) {
    if (replay) {
        const recording::Header& h = replay->Header();
        // The recorded seed makes the random source give the same sequence again, so this has to
        // happen before the game draws from it.
        eng::Random::Seed(h.seed);
        const std::string build = BuildIdentity(version);
        // A different build or different content only brings a warning; the replay still runs, and
        // the comparison in Finish tells whether it mattered.
        if (h.build != build)
            eng::Log::Warning("Replay " + replay->Name() + " was recorded by build " + h.build + ", this is build " +
                              build + ": it may not end where the recording did");
        const std::string content = ContentHash(eng::Resources::Root());
        if (h.contentHash != content)
            eng::Log::Warning("Replay " + replay->Name() + " was recorded with other content (" + h.contentHash +
                              ", this game has " + content + "): it may not end where the recording did");
        // Recorded commands run on a driver of their own that prints to `quietOut`, so their
        // output does not mix with the run's. It has no screenshot function.
        quietDriver = std::make_unique<ScenarioDriver>(quietOut);
        AddPlayerCommands(*quietDriver, {});
        AddFarmCommands(*quietDriver);
        replay->SetActions([] { PauseWindow::PauseGame(); },
                           [this](const std::string& line) {
                               // A recorded command that fails is logged and the replay goes on;
                               // its effect, if it had one, shows up in the final comparison.
                               std::string why;
                               if (!quietDriver->RunNow(line, why))
                                   eng::Log::Error("Replay " + replay->Name() + ": the recorded command \"" + line +
                                                   "\" fails now: " + why);
                           });
        return;
    }
    if (!recorder) return;
    recording::Header h;
    h.build = BuildIdentity(version);
    h.contentHash = ContentHash(eng::Resources::Root());
    // A run without a seed gets one of its own, so the recording can say which.
    h.seed = options.seed ? *options.seed : std::random_device{}();
    // Seeds with the value that goes into the header, also when it was just drawn, so that
    // recording and run agree.
    eng::Random::Seed(h.seed);
    h.scene = options.scene;
    h.headless = options.headless;
    h.realTime = !options.headless && !options.dtGiven;
    // Read here, before the run can change it: these are the values OpenReplayStore later writes
    // back.
    h.store = recording::ReadStore(eng::SettingsStore::Main());
    recorder->WriteHeader(h);
    recorder->WatchInput();
    // A run without scenario commands may pass no driver. The observer keeps `this`, so this
    // object must outlive the driver's use of it.
    if (driver) driver->SetDirectObserver([this](const std::string& line) { recorder->NoteCommand(line); });
}

std::string RecordAndReplay::Scene(const Options& options) const { return replay ? replay->Header().scene : options.scene; }

FrameTap* RecordAndReplay::Tap() {
    // The tap stays owned by this object, so the loop must not delete it or use it longer. Null
    // means that the run is neither recorded nor replayed.
    if (replay) return replay.get();
    return recorder.get();
}

std::optional<std::pair<int, int>> RecordAndReplay::WindowSize() const {
    if (!replay) return std::nullopt;
    return replay->FirstScreen();
}

int RecordAndReplay::Finish(int exitCode, std::ostream& out) {
    if (recorder) {
        // The end state and store go into the recording for a later replay to compare with. A
        // failed save turns exit code 0 into 1, but an earlier failure keeps its own code: 3 stays
        // 3.
        const bool saved = recorder->Finish(GameState().dump(), recording::ReadStore(eng::SettingsStore::Main()));
        return saved || exitCode != 0 ? exitCode : 1;
    }
    if (!replay) return exitCode;

    const std::uint64_t frames = replay->End().frames;
    nlohmann::json result{{"file", replay->Name()}, {"frames", replay->Played()}, {"seconds", eng::Time::TimeSinceStart()}};
    if (!replay->Finished()) {
        // Stopped on the way (the window closed): there is no end to compare.
        result["stopped"] = true;
        // Null, not false: an unfinished replay has neither matched nor differed, and the exit
        // code is left as it was.
        result["matches"] = nullptr;
        out << nlohmann::json{{"replay", result}}.dump() << std::endl;
        eng::Log::Info("Replay " + replay->Name() + " stopped after frame " + std::to_string(replay->Played()) + " of " +
                       std::to_string(frames));
        return exitCode;
    }
    // Has to run before the state and the store are read, so that whatever it changes is part of
    // the comparison.
    replay->PlayTrailing();
    const nlohmann::json state = GameState();
    const std::vector<std::string> differences =
        Differences(replay->End(), state, recording::ReadStore(eng::SettingsStore::Main()));
    nlohmann::json listed = nlohmann::json::array();
    // Only the list is cut short: with 14 differences it holds 10, while the log line below still
    // says 14.
    for (std::size_t i = 0; i < differences.size() && i < MAX_DIFFERENCES; ++i) listed.push_back(differences[i]);
    result["matches"] = differences.empty();
    result["differences"] = listed;
    result["state"] = state;
    // Written on one line. The `replace` handler puts a substitute character where a string is not
    // valid UTF-8; the default handler would throw and lose the whole result.
    out << nlohmann::json{{"replay", result}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    if (differences.empty()) {
        eng::Log::Info("Replay " + replay->Name() + " ended where the recording did, after " + std::to_string(frames) +
                       " frames");
        return exitCode;
    }
    eng::Log::Error("Replay " + replay->Name() + " did not end where the recording did: " +
                    std::to_string(differences.size()) + " differences, the first: " + differences.front());
    // A mismatch makes a successful run fail with 1, but does not hide an earlier error code.
    return exitCode != 0 ? exitCode : 1;
}
