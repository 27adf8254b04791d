// Whole runs of the game binary, each beside a baseline measured in the same run:
//   - simulation speed: the autoplayer from a fresh start to the whole farm at --dt 1/60 and
//     at --dt 0.1 (the fixed steps stay 0.02 s), game seconds per wall second, beside the idle
//     fresh farm run as long at --dt 0.1; goals: 2,000x real time or more at 0.1, and the two
//     runs buying the whole farm within 5 % of each other's game time;
//   - start-up to the first frame, headless and in a window (under an Xvfb display of its
//     own), beside the binary printing its version; goals: 150 ms headless, 400 ms windowed;
//   - peak memory (resident set) of the whole farm played by the autoplayer, headless and in a
//     window, beside the fresh farm standing idle headless.
// Every figure is printed after the table, one line each.
#include "BaselineReport.h"
#include "GameProcess.h"
#include "XvfbDisplay.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int START_UPS = 9;  // start-ups timed for each median

fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("fishfarm-bench-runs-" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::map<std::string, std::string> figures;  // what each benchmark found, printed at the end

// --- Simulation speed ------------------------------------------------------------------------

struct BotRun {
    double gameSeconds = 0, wallSeconds = 0;
    std::optional<double> wholeFarm;
};
std::map<std::string, BotRun> botRuns;

void BotToTheWholeFarm(benchmark::State& state, const std::string& dt) {
    for (auto _ : state) {
        const fs::path data = Scratch("bot-" + dt) / "data";
        const gameprocess::Run run = gameprocess::Game({"--headless", "--bot", "--dt", dt, "--seed", "1", "--data-dir", data.string()});
        state.SetIterationTime(run.seconds);
        const nlohmann::json summary = run.Line("botSummary");
        if (run.exitCode != 0 || !summary.is_object() || !summary["wholeFarm"].is_number()) {
            state.SkipWithError("the autoplayer did not buy the whole farm");
            return;
        }
        BotRun& r = botRuns[dt];
        r.gameSeconds = summary["seconds"].get<double>();
        r.wallSeconds = run.seconds;
        r.wholeFarm = summary["wholeFarm"].get<double>();
        state.counters["game_s"] = r.gameSeconds;
        state.counters["speed_x"] = r.gameSeconds / r.wallSeconds;
        figures["speed " + dt] = eng::FormatFixed(r.gameSeconds / r.wallSeconds, 0) + "x real time (" +
                                 eng::FormatFixed(r.gameSeconds, 0) + " s of game time in " + eng::FormatFixed(r.wallSeconds, 1) +
                                 " s; the whole farm at " + eng::FormatFixed(*r.wholeFarm / 60, 1) + " min)";
    }
}
void BM_BotWholeFarmAt60(benchmark::State& state) { BotToTheWholeFarm(state, "0.0166666667"); }
void BM_BotWholeFarmAtTenth(benchmark::State& state) { BotToTheWholeFarm(state, "0.1"); }

// The baseline: the fresh farm standing idle for as long as the run at 0.1 took.
void BM_IdleFreshFarmAtTenth(benchmark::State& state) {
    const auto tenth = botRuns.find("0.1");
    const double seconds = tenth != botRuns.end() ? tenth->second.gameSeconds : 3600;
    for (auto _ : state) {
        const fs::path data = Scratch("idle") / "data";
        const gameprocess::Run run = gameprocess::Game(
            {"--headless", "--seconds", eng::FormatFixed(seconds, 1), "--dt", "0.1", "--data-dir", data.string()});
        state.SetIterationTime(run.seconds);
        state.counters["speed_x"] = seconds / run.seconds;
        figures["speed idle"] = eng::FormatFixed(seconds / run.seconds, 0) + "x real time";
    }
}

// --- Start-up ----------------------------------------------------------------------------

// The median wall time from the start to the first line, which the script prints once the
// first frame is over.
void StartUps(benchmark::State& state, bool windowed, const std::string& what) {
    const fs::path dir = Scratch(what);
    std::ofstream(dir / "first.txt") << "frames 1\nlog\n";
    std::vector<double> times;
    for (auto _ : state) {
        std::vector<std::string> args{"--data-dir", (dir / "data").string(), "--script", (dir / "first.txt").string()};
        if (!windowed) args.insert(args.begin(), "--headless");
        const gameprocess::Run run = gameprocess::Game(args);
        if (run.exitCode != 0 || run.firstLineSeconds <= 0) {
            state.SkipWithError("the game did not run its first frame");
            return;
        }
        times.push_back(run.firstLineSeconds);
        state.SetIterationTime(run.firstLineSeconds);
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    state.counters["median_ms"] = median * 1e3;
    figures["start-up " + what] = eng::FormatFixed(median * 1e3, 1) + " ms (median of " + std::to_string(times.size()) + ")";
}
void BM_StartUpHeadless(benchmark::State& state) { StartUps(state, false, "headless"); }
void BM_StartUpWindowed(benchmark::State& state) {
    static XvfbDisplay display;
    if (!display.Ready()) {
        state.SkipWithError(display.Error().c_str());
        return;
    }
    StartUps(state, true, "windowed");
}

// The baseline: the binary starting and printing its version, loading nothing.
void BM_PrintVersion(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        const gameprocess::Run run = gameprocess::Game({"--version"});
        times.push_back(run.firstLineSeconds);
        state.SetIterationTime(run.firstLineSeconds);
    }
    std::sort(times.begin(), times.end());
    figures["start-up version"] = eng::FormatFixed(times[times.size() / 2] * 1e3, 1) + " ms";
}

// --- Peak memory -------------------------------------------------------------------------

std::optional<fs::path> WholeFarm() {
    static const std::optional<fs::path> data = gameprocess::WholeFarmStore(Scratch("whole-farm"));
    return data;
}

// The autoplayer on the bought farm for a while: every pond worked, fish caught and sold.
void PeakMemory(benchmark::State& state, bool windowed, const std::string& what) {
    const auto farm = WholeFarm();
    if (!farm) {
        state.SkipWithError("the autoplayer did not buy the whole farm");
        return;
    }
    for (auto _ : state) {
        const fs::path data = Scratch("memory-" + what);
        fs::copy(*farm, data / "data", fs::copy_options::recursive);
        // Software drawing under Xvfb is slow, so the window plays a shorter while.
        std::vector<std::string> args{"--bot", "--seconds", windowed ? "20" : "300", "--dt", "0.0166666667", "--seed", "1",
                                      "--data-dir", (data / "data").string()};
        if (windowed) args.insert(args.end(), {"--fps", "1000"});
        else args.insert(args.begin(), "--headless");
        const gameprocess::Run run = gameprocess::Game(args);
        state.SetIterationTime(run.seconds);
        if (run.exitCode != 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.counters["peak_MiB"] = static_cast<double>(run.peakKilobytes) / 1024.0;
        figures["memory " + what] = eng::FormatFixed(static_cast<double>(run.peakKilobytes) / 1024.0, 1) + " MiB";
    }
}
void BM_PeakMemoryWholeFarmHeadless(benchmark::State& state) { PeakMemory(state, false, "headless"); }
void BM_PeakMemoryWholeFarmWindowed(benchmark::State& state) {
    static XvfbDisplay display;
    if (!display.Ready()) {
        state.SkipWithError(display.Error().c_str());
        return;
    }
    PeakMemory(state, true, "windowed");
}

// The baseline: the fresh farm standing idle for a minute, headless.
void BM_PeakMemoryFreshFarmIdle(benchmark::State& state) {
    for (auto _ : state) {
        const fs::path data = Scratch("memory-fresh") / "data";
        const gameprocess::Run run = gameprocess::Game({"--headless", "--seconds", "60", "--data-dir", data.string()});
        state.SetIterationTime(run.seconds);
        state.counters["peak_MiB"] = static_cast<double>(run.peakKilobytes) / 1024.0;
        figures["memory fresh"] = eng::FormatFixed(static_cast<double>(run.peakKilobytes) / 1024.0, 1) + " MiB";
    }
}

BENCHMARK(BM_BotWholeFarmAt60)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BotWholeFarmAtTenth)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleFreshFarmAtTenth)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PrintVersion)->Iterations(START_UPS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpHeadless)->Iterations(START_UPS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpWindowed)->Iterations(START_UPS)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryFreshFarmIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PeakMemoryWholeFarmHeadless)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PeakMemoryWholeFarmWindowed)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

std::string Figure(const std::string& key) {
    const auto it = figures.find(key);
    return it == figures.end() ? "not measured" : it->second;
}

}  // namespace

int main(int argc, char** argv) {
    const int code = RunWithBaselines(
        argc, argv,
        {{"start-up to the first frame, headless", "BM_StartUpHeadless", "headless start", "BM_PrintVersion", "version print", 1},
         {"start-up to the first frame, windowed", "BM_StartUpWindowed", "windowed start", "BM_PrintVersion", "version print", 1}});
    std::cout << "simulation speed, the autoplayer to the whole farm at --dt 1/60: " << Figure("speed 0.0166666667") << '\n'
              << "simulation speed, the autoplayer to the whole farm at --dt 0.1: " << Figure("speed 0.1")
              << " (goal: 2000x or more); the fresh farm idle at 0.1: " << Figure("speed idle") << '\n';
    const auto sixtieth = botRuns.find("0.0166666667"), tenth = botRuns.find("0.1");
    if (sixtieth != botRuns.end() && tenth != botRuns.end() && sixtieth->second.wholeFarm && tenth->second.wholeFarm)
        std::cout << "the whole farm at 0.1 against 1/60: "
                  << eng::FormatFixed((*tenth->second.wholeFarm / *sixtieth->second.wholeFarm - 1) * 100, 1)
                  << " % of game time (goal: within 5 %)\n";
    std::cout << "start-up to the first frame: headless " << Figure("start-up headless") << " (goal: 150 ms or less), windowed "
              << Figure("start-up windowed") << " (goal: 400 ms or less); the version printed in " << Figure("start-up version")
              << '\n'
              << "peak memory: the whole farm played headless " << Figure("memory headless") << ", windowed "
              << Figure("memory windowed") << "; the fresh farm idle headless " << Figure("memory fresh") << '\n';
    fs::remove_all(fs::temp_directory_path() / ("fishfarm-bench-runs-" + std::to_string(getpid())));
    return code;
}
