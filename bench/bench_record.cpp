// What recording a run (`--record`) costs: the recorder's time per frame beside the frame's own
// time, and the bytes an hour of play takes. Goals: at most 1 % of a frame, at most 1 MB an hour.
//
// The frame: a fresh farm headless at 1/60 s with the autoplayer playing (its drags and taps
// are the input recorded), timed frame by frame, first without a recorder (the baseline), then
// with one, whose own calls around each step are timed apart.
//
// The bytes: the autoplayer's ten minutes above, scaled to an hour; and an hour of a person's
// play in a window, made up to be harder than a real one: the real frame time of the game's
// paced loop as measured in its window under a virtual X server on a busy machine (each frame
// wakes a little late and the next one is that much shorter: 97 % of the frames within 20 us of
// the period, the rest up to 3 ms off), rounded to tenths of a millisecond as the recorder does; the mouse
// dragged all the time, up to 4 whole pixels a frame each way; a tap every five seconds and a
// key now and then; at 60 and at 144 frames a second.
#include "BaselineReport.h"

#include "app/Bot.h"
#include "app/Recorder.h"
#include "app/Registration.h"
#include "app/StartScene.h"
#include "platform/base/Random.h"
#include "platform/content/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>

namespace {

constexpr float FRAME = 1.0f / 60;
constexpr int MEASURED_FRAMES = 36000;  // ten minutes of game time
constexpr int WARM_UP_FRAMES = 600;

std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("fishfarm-bench-record-" + std::to_string(getpid()) + "-" + name);
}

class PlayedFarm {
public:
    PlayedFarm() {
        eng::Screen::SetSize(540, 960);
        eng::Resources::SetRoot(FISHFARM_CONTENT_DIR);
        if (!eng::Resources::LoadLayerTable()) return;
        RegisterAllComponents();
        eng::Random::Seed(3);
        if (!BuildStartScene("Scene/Main")) return;
        bot.emplace(quiet, 1e9);
        bot->Start();
        for (int i = 0; i < WARM_UP_FRAMES; ++i) engine.Step(FRAME);
        ready = true;
    }
    ~PlayedFarm() { std::filesystem::remove(file); }
    bool Ready() const { return ready; }

    // One frame, in microseconds; `recorderUs` gets the recorder's own share.
    double Frame(double& recorderUs) {
        using Clock = std::chrono::steady_clock;
        const auto start = Clock::now();
        float seconds = FRAME;
        if (recorder) seconds = recorder->BeforeStep(seconds);
        const auto stepStart = Clock::now();
        engine.Step(seconds);
        const auto stepEnd = Clock::now();
        if (recorder) recorder->AfterStep();
        const auto end = Clock::now();
        recorderUs = std::chrono::duration<double, std::micro>((stepStart - start) + (end - stepEnd)).count();
        return std::chrono::duration<double, std::micro>(end - start).count();
    }
    bool Record() {
        std::string error;
        recorder = Recorder::Create(file, error);
        if (!recorder) return false;
        recording::Header header;
        header.scene = "Scene/Main";
        recorder->WriteHeader(header);
        recorder->WatchInput();
        startBytes = recorder->BytesWritten();
        return true;
    }
    // Ends the recording; the bytes its frames took.
    double FinishRecording() {
        if (!recorder) return 0;
        recorder->Finish("{}", {});
        return static_cast<double>(recorder->BytesWritten() - startBytes);
    }

private:
    std::filesystem::path file = TempFile("bot.rec");
    eng::Engine engine;
    std::ostream quiet{nullptr};
    std::optional<Bot> bot;
    std::unique_ptr<Recorder> recorder;
    std::uint64_t startBytes = 0;
    bool ready = false;
};

PlayedFarm& Farm() {
    static PlayedFarm farm;
    return farm;
}

double baselineFrameUs = 0, recordedFrameUs = 0, recorderUs = 0, botBytesPerHour = 0;

void BM_FrameUnrecorded(benchmark::State& state) {
    if (!Farm().Ready()) return state.SkipWithError("the game does not start");
    double total = 0, ignored = 0;
    for (auto _ : state) {
        const double us = Farm().Frame(ignored);
        total += us;
        state.SetIterationTime(us * 1e-6);
    }
    baselineFrameUs = total / static_cast<double>(state.iterations());
}

void BM_FrameRecorded(benchmark::State& state) {
    if (!Farm().Ready() || !Farm().Record()) return state.SkipWithError("the recording does not start");
    double total = 0, recorder = 0;
    for (auto _ : state) {
        double own = 0;
        const double us = Farm().Frame(own);
        total += us;
        recorder += own;
        state.SetIterationTime(us * 1e-6);
    }
    const auto frames = static_cast<double>(state.iterations());
    recordedFrameUs = total / frames;
    recorderUs = recorder / frames;
    botBytesPerHour = Farm().FinishRecording() / (frames * FRAME) * 3600;
    state.counters["recorder_us"] = recorderUs;
    state.counters["bytes_per_hour"] = botBytesPerHour;
}

// An hour of made-up windowed play at `rate` frames a second; the bytes it takes.
double WindowedHour(int rate) {
    std::optional<eng::Engine> own;  // the farm's engine when it is there: one engine at a time
    if (!eng::Engine::Exists()) own.emplace();
    eng::InputSystem& input = eng::Engine::Get().Service<eng::InputSystem>();
    const std::filesystem::path file = TempFile("hour-" + std::to_string(rate) + ".rec");
    std::string error;
    auto recorder = Recorder::Create(file, error);
    if (!recorder) return 0;
    recorder->SetRealTime(true);
    recorder->WriteHeader({});
    recorder->WatchInput();
    const std::uint64_t start = recorder->BytesWritten();
    std::mt19937 random(11);
    std::normal_distribution<double> steady(0.0, 0.000008);
    std::exponential_distribution<double> stall(1.0 / 0.0007);
    std::bernoulli_distribution stalled(0.03);
    double lateBefore = 0;
    std::uniform_int_distribution<int> step(-4, 4);
    eng::Vec2 pointer(270, 300);
    const int frames = rate * 3600;
    for (int frame = 0; frame < frames; ++frame) {
        const double late = stalled(random) ? stall(random) : std::abs(steady(random));
        const double seconds = 1.0 / rate + late - lateBefore;
        lateBefore = late;
        if (frame % (rate * 5) == 0) {  // a tap on a button, then the drag goes on
            eng::Input::InjectPointerUp();
            eng::Input::InjectPointerDown({420, 160});
            eng::Input::InjectPointerUp();
            eng::Input::InjectPointerDown(pointer);
        }
        if (frame % (rate * 20) == 0) eng::Input::InjectKey("Escape", frame % (rate * 40) == 0);
        pointer += eng::Vec2(step(random), step(random));
        eng::Input::InjectPointerMove(pointer);
        recorder->BeforeStep(static_cast<float>(seconds));
        input.ApplyQueued();  // what the step's input phase does with the events
        recorder->AfterStep();
    }
    recorder->Finish("{}", {});
    const double bytes = static_cast<double>(recorder->BytesWritten() - start);
    std::filesystem::remove(file);
    return bytes;
}

double hour60 = 0, hour144 = 0;

void BM_WindowedHourAt60(benchmark::State& state) {
    for (auto _ : state) hour60 = WindowedHour(60);
    state.counters["bytes"] = hour60;
}
void BM_WindowedHourAt144(benchmark::State& state) {
    for (auto _ : state) hour144 = WindowedHour(144);
    state.counters["bytes"] = hour144;
}

BENCHMARK(BM_FrameUnrecorded)->Iterations(MEASURED_FRAMES)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameRecorded)->Iterations(MEASURED_FRAMES)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowedHourAt60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowedHourAt144)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int code = RunWithBaseline(argc, argv,
                                     {"per headless frame of the autoplayer's farm", "BM_FrameRecorded", "recorded",
                                      "BM_FrameUnrecorded", "unrecorded", 2});
    const auto mb = [](double bytes) { return eng::FormatFixed(bytes / 1e6, 3) + " MB"; };
    std::cout << "recorder per frame: " << eng::FormatFixed(recorderUs, 3) << " us, "
              << eng::FormatFixed(100 * recorderUs / recordedFrameUs, 2) << " % of the recorded frame ("
              << eng::FormatFixed(recordedFrameUs, 1) << " us; unrecorded " << eng::FormatFixed(baselineFrameUs, 1)
              << " us), " << eng::FormatFixed(100 * recorderUs / (1e6 / 60), 4)
              << " % of a 60 Hz frame (goal: at most 1 %)\n";
    std::cout << "bytes per hour: autoplayer at 1/60 s " << mb(botBytesPerHour) << ", windowed play with the mouse "
              << "dragged all the time at 60 Hz " << mb(hour60) << ", at 144 Hz " << mb(hour144)
              << " (goal: at most 1 MB)\n";
    return code;
}
