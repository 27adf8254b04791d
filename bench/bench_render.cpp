// Drawing the real game in its window: the game started as the program starts it, stepped
// at 60 frames of game time a second, each frame drawn by the renderer and shown. Its
// baseline, measured in the same run at the same window size, is a frame that only clears
// the window and shows it: what the window system and the driver cost anyway.
//
//   bench_render [--farm=fresh|whole] [--view=play|overview] [--smoothing=driver|none|multisample|edge]
//                [--showing=driver|late|at-once] [--parts=driver|on|off] [--shots=DIR] [benchmark flags]
//
// --farm=whole records every floor cell and small pond as bought before the game starts, and
// scatters fry into every pond once it is loaded; --view=overview glides the camera to the
// world's overview anchor (the whole farm in view); --smoothing forces the edge smoothing
// instead of the one that suits the driver (multisample: a GPU's way, drawn here by the CPU);
// --showing forces frames to be shown one step late (the way a software driver gets them, so
// it draws one frame while the game works out the next) or at once (a GPU's way); --parts
// forces the opaque meshes to be handed to the driver in parts, each flushed (on: a software
// driver's way, so its threads draw while the game sets up the rest) or all at the frame's end;
// --shots saves the last frame of each size as DIR/game_WxH.png, to set the look of one build
// beside another's. The program needs a display: on a
// machine without a GPU, tools/render_bench.sh runs it under Xvfb on Mesa's software renderer.
// FISHFARM_CONTENT names another content folder, as for the game. Each frame's time is wall
// time; its CPU time counts every thread of the process, the driver's drawing threads too.
// Each benchmark runs for two seconds at least. Beside the figures: draw calls, meshes and
// triangles drawn, parts flushed and pictures uploaded in the last frame, and per frame the main thread's own
// processor time (main_ms, what no drawing thread can share) and the wall time spent in the
// game's step with its GL calls (step_ms) and in showing the frame (show_ms).
#include "app/Registration.h"
#include "app/StartScene.h"
#include "core/bus/Send.h"
#include "farm/FishpondView.h"
#include "farm/PlaneItemView.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/content/Resources.h"
#include "platform/input/Screen.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/Window.h"

#include "BaselineReport.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr float FRAME_SECONDS = 1.0f / 60.0f;
// Game time before measuring: the loading screen is gone and the fry are in every pond.
constexpr int SETTLE_FRAMES = 300;
constexpr double MIN_SECONDS = 2.0;  // a few dozen frames even at 10 a second
constexpr int WARM_FRAMES = 10;  // per window, so buffers and shaders exist before timing
constexpr const char* OVERVIEW_ANCHOR = "GameObjectPool/Env/CameraOverview";

struct Size {
    int width, height;
    std::string Name() const { return eng::FormatInt(width) + "x" + eng::FormatInt(height); }
};
const Size SIZES[] = {{540, 960}, {1080, 1920}};

std::vector<std::string> ChildNames(const std::string& levelTemplate) {
    std::ifstream in(eng::Resources::Root() / "Prefab/Level" / (levelTemplate + ".json"));
    const auto level = nlohmann::json::parse(in);
    std::vector<std::string> names;
    for (const auto& child : level.at("children")) names.push_back(child.at("name"));
    return names;
}

// Every floor cell and small pond bought; the big ponds they merge into follow from them.
void RecordWholeFarmBought() {
    auto& store = eng::SettingsStore::Main();
    for (const auto& name : ChildNames("PlaneRoot")) store.SetInt(std::string(PlaneItemView::PLANE) + name, 1);
    for (const auto& name : ChildNames("FishpondRoot"))
        if (name.find("Big") == std::string::npos) store.SetInt(std::string(FishpondView::FISHPOND) + name, 1);
}

std::vector<std::shared_ptr<FishpondView>> ShownPonds() {
    std::vector<std::shared_ptr<FishpondView>> ponds;
    for (const auto& column : PlaneMgr::Instance().fishpondItemViewArray)
        for (const auto& pond : column)
            if (pond) ponds.push_back(pond);
    for (const auto& pond : PlaneMgr::Instance().bigFishpondItemList) ponds.push_back(pond);
    std::erase_if(ponds, [](const auto& pond) {
        return !pond->IsUnLock() || !pond->ItemGO() || !pond->ItemGO()->ActiveInHierarchy();
    });
    return ponds;
}

// Fry into every point of every pond in the farm, the way the character's scatter action asks.
void ScatterEverywhere() {
    for (const auto& pond : ShownPonds())
        for (const auto& point : pond->PointItemList()) pond->AddFish(point);
}

int FishInPonds() {
    int fish = 0;
    for (const auto& pond : ShownPonds())
        for (const auto& point : pond->PointItemList()) fish += static_cast<int>(point->fishItemList.size());
    return fish;
}

void Steps(int frames) {
    for (int i = 0; i < frames; ++i) eng::Engine::Get().Step(FRAME_SECONDS);
}

// The game window at one size for one benchmark, never paced by the display.
std::unique_ptr<eng::Window> OpenWindow(benchmark::State& state, Size size) {
    eng::WindowSettings settings;
    settings.width = size.width;
    settings.height = size.height;
    settings.resizable = false;
    auto window = eng::Window::Open(settings);
    if (!window) {
        state.SkipWithError("no game window (no display?)");
        return nullptr;
    }
    eng::Screen::SetVSyncCount(0);
    window->ApplyScreenSettings();
    if (window->PixelWidth() != size.width || window->PixelHeight() != size.height) {
        state.SkipWithError("the window did not get the size asked for (is the screen big enough?)");
        return nullptr;
    }
    return window;
}

// What draws the frames: the OpenGL renderer, the window system and the drawing threads of a
// software renderer. False when no window opens at all.
bool DescribeDrawing(std::ostream& out) {
    auto window = eng::Window::Open({});
    if (!window) {
        std::cerr << "bench_render: no game window (no display?)\n";
        return false;
    }
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* threads = std::getenv("LP_NUM_THREADS");
    out << "drawn by " << (renderer ? renderer : "an unknown renderer") << ", window system " << window->SystemName()
        << ", software renderer threads: "
        << (threads ? threads : "one per core (" + std::to_string(std::thread::hardware_concurrency()) + ")") << '\n';
    // An off-screen window shows nothing, so its frames would skip what showing them costs.
    if (window->SystemName() == "offscreen" || window->SystemName() == "dummy")
        out << "warning: the window is not on a display; run under X (tools/render_bench.sh) for real figures\n";
    return true;
}

void Count(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void ClearOnly(benchmark::State& state, Size size) {
    auto window = OpenWindow(state, size);
    if (!window) return;
    auto frame = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, size.width, size.height);
        glClearColor(0.66f, 0.86f, 0.96f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        window->SwapBuffers();
    };
    for (int i = 0; i < WARM_FRAMES; ++i) frame();
    for (auto _ : state) frame();
    Count(state);
}

// The same frames without a window: the game's own work in a frame, drawing left out.
void GameStepOnly(benchmark::State& state) {
    for (auto _ : state) eng::Engine::Get().Step(FRAME_SECONDS);
}

// How the frames are drawn and shown; nullopt: the way that suits the driver.
struct Drawing {
    std::optional<eng::AntiAliasing> smoothing;
    std::optional<bool> late;
    std::optional<bool> parts;
};

void GameFrames(benchmark::State& state, Size size, Drawing drawing, const fs::path& shots) {
    auto window = OpenWindow(state, size);
    if (!window) return;
    auto& renderer = eng::Engine::Get().Service<eng::Renderer>();
    if (!renderer.AttachGl()) {
        state.SkipWithError("the renderer cannot prepare its GL objects");
        return;
    }
    renderer.ForceSmoothing(drawing.smoothing);
    renderer.ForceLateShowing(drawing.late);
    renderer.ForceHandingOverInParts(drawing.parts);
    // Where the wall time goes: the game's step with the renderer's GL calls, and showing the
    // frame. A software driver draws when it must (at the latest when the frame is shown), so
    // its drawing falls into one or the other.
    using Clock = std::chrono::steady_clock;
    Clock::duration stepping{}, showing{};
    // The main thread's own processor time: the part of a frame no drawing thread can share.
    const auto mainThread = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    auto frame = [&] {
        const auto start = Clock::now();
        eng::Engine::Get().Step(FRAME_SECONDS);  // draws in the render phase
        const auto stepped = Clock::now();
        window->ShowFrame(renderer);
        stepping += stepped - start;
        showing += Clock::now() - stepped;
    };
    for (int i = 0; i < WARM_FRAMES; ++i) frame();
    stepping = showing = {};
    const auto mainBefore = mainThread();
    for (auto _ : state) frame();
    const auto mainSpent = mainThread() - mainBefore;
    Count(state);
    const auto ms = [&](Clock::duration d) {
        return benchmark::Counter(std::chrono::duration<double, std::milli>(d).count(), benchmark::Counter::kAvgIterations);
    };
    state.counters["step_ms"] = ms(stepping);
    state.counters["show_ms"] = ms(showing);
    state.counters["main_ms"] = ms(std::chrono::duration_cast<Clock::duration>(mainSpent));
    const auto& stats = renderer.LastStats();
    state.counters["draws"] = stats.drawCalls;
    state.counters["meshes"] = stats.meshesDrawn;
    state.counters["triangles"] = static_cast<double>(stats.trianglesDrawn);
    state.counters["uploads"] = stats.texturesUploaded;
    state.counters["parts"] = stats.partsHandedOver;
    if (!shots.empty()) {
        const auto shot = renderer.ReadFrame();
        const fs::path file = shots / ("game_" + size.Name() + ".png");
        if (!shot || !shot->SavePng(file)) state.SkipWithError(("cannot save " + file.string()).c_str());
    }
    renderer.ReleaseGl();
}

// The baseline report, and beside it one line per window size: frames per second and processor
// time per frame (all threads) of the game frame and of the clear-only frame.
class FrameReporter : public BaselineReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            const double n = static_cast<double>(run.iterations);
            frames[run.run_name.function_name] = {run.real_accumulated_time / n, run.cpu_accumulated_time / n};
        }
        BaselineReporter::ReportRuns(runs);
    }

    void PrintFrames(std::ostream& out, const std::string& what, const std::string& game, const std::string& clear) const {
        const auto g = frames.find(game), c = frames.find(clear);
        if (g == frames.end() || c == frames.end()) return;
        const auto figures = [](const Frame& f) {
            return eng::FormatFixed(1 / f.real, 1) + " fps, " + eng::FormatFixed(f.real * 1e3, 2) + " ms, " +
                   eng::FormatFixed(f.cpu * 1e3, 1) + " ms CPU";
        };
        out << what << ": game frame " << figures(g->second) << " | clear-only " << figures(c->second)
            << " | ratio " << eng::FormatFixed(g->second.real / c->second.real, 1) << '\n';
    }

private:
    struct Frame {
        double real = 0, cpu = 0;  // seconds per frame
    };
    std::map<std::string, Frame> frames;
};

// Takes --name=value from the arguments before the benchmark library sees them.
std::string TakeOption(int& argc, char** argv, std::string_view name, std::string fallback) {
    const std::string prefix = "--" + std::string(name) + "=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.substr(0, prefix.size()) != prefix) continue;
        std::string value(arg.substr(prefix.size()));
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        return value;
    }
    return fallback;
}

// The edge smoothing --smoothing names: the driver's own choice unless one is forced.
std::optional<std::optional<eng::AntiAliasing>> SmoothingNamed(std::string_view name) {
    if (name == "driver") return std::optional<eng::AntiAliasing>{};
    if (name == "none") return eng::AntiAliasing::None;
    if (name == "multisample") return eng::AntiAliasing::Multisample;
    if (name == "edge") return eng::AntiAliasing::EdgePass;
    return std::nullopt;
}

// What a switch's name asks for: `on`, `off`, or (nullopt inside) the driver's way; nullopt
// for another name.
std::optional<std::optional<bool>> SwitchNamed(std::string_view name, std::string_view on, std::string_view off) {
    if (name == "driver") return std::optional<bool>{};
    if (name == on) return true;
    if (name == off) return false;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string farm = TakeOption(argc, argv, "farm", "fresh");
    const std::string view = TakeOption(argc, argv, "view", "play");
    const std::string smoothingName = TakeOption(argc, argv, "smoothing", "driver");
    const auto smoothing = SmoothingNamed(smoothingName);
    const std::string showingName = TakeOption(argc, argv, "showing", "driver");
    const auto showing = SwitchNamed(showingName, "late", "at-once");
    const std::string partsName = TakeOption(argc, argv, "parts", "driver");
    const auto parts = SwitchNamed(partsName, "on", "off");
    const fs::path shots = TakeOption(argc, argv, "shots", "");
    if ((farm != "fresh" && farm != "whole") || (view != "play" && view != "overview")) {
        std::cerr << "bench_render: --farm must be fresh or whole, --view play or overview\n";
        return 2;
    }
    if (!smoothing) {
        std::cerr << "bench_render: --smoothing must be driver, none, multisample or edge, not \"" << smoothingName
                  << "\"\n";
        return 2;
    }
    if (!showing) {
        std::cerr << "bench_render: --showing must be driver, late or at-once, not \"" << showingName << "\"\n";
        return 2;
    }
    if (!parts) {
        std::cerr << "bench_render: --parts must be driver, on or off, not \"" << partsName << "\"\n";
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    const fs::path dataDir = fs::temp_directory_path() / ("fishfarm-bench-render-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    eng::Log::OpenFile(dataDir / "fishfarm.log");
    eng::Engine engine;  // first: the store and the tables are its
    eng::SettingsStore::Main().Open(dataDir / "settings.db");
    const char* content = std::getenv("FISHFARM_CONTENT");  // as the game reads it
    eng::Resources::SetRoot(content ? content : FISHFARM_CONTENT_DIR);
    if (!eng::Resources::LoadLayerTable()) return 1;
    RegisterAllComponents();
    if (farm == "whole") RecordWholeFarmBought();

    {
        if (!BuildStartScene("Scene/Main")) return 1;
        Steps(SETTLE_FRAMES / 2);
        if (farm == "whole") ScatterEverywhere();
        if (view == "overview") {
            eng::SceneObject* anchor = eng::Scene::Active().Find(OVERVIEW_ANCHOR);
            if (!anchor) {
                std::cerr << "bench_render: the world has no " << OVERVIEW_ANCHOR << "\n";
                return 1;
            }
            Send::SendMsg(SendType::CameraMoveToPos, {anchor, 0.0f});
        }
        Steps(SETTLE_FRAMES / 2);
        const auto ponds = ShownPonds().size();
        const int fish = FishInPonds();
        if (farm == "whole" && fish == 0) {
            std::cerr << "bench_render: no fish in the whole farm's ponds\n";
            return 1;
        }
        const std::string scene = (farm == "whole" ? "whole farm" : "fresh start") + std::string(", ") +
                                  (view == "overview" ? "overview camera" : "play camera");
        std::cout << scene << ": " << ponds << " ponds, " << fish << " fish" << std::endl;
        if (!DescribeDrawing(std::cout)) return 1;
        std::vector<BaselineComparison> comparisons;
        benchmark::RegisterBenchmark("BM_GameStepOnly", GameStepOnly)
            ->UseRealTime()
            ->MeasureProcessCPUTime()
            ->Unit(benchmark::kMillisecond);
        for (const Size& size : SIZES) {
            const std::string clearName = "BM_ClearOnly_" + size.Name();
            const std::string sceneName = "BM_GameFrame_" + size.Name();
            benchmark::RegisterBenchmark(clearName.c_str(), ClearOnly, size)
                ->UseRealTime()
                ->MeasureProcessCPUTime()
                ->MinTime(MIN_SECONDS)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(sceneName.c_str(), GameFrames, size, Drawing{*smoothing, *showing, *parts}, shots)
                ->UseRealTime()
                ->MeasureProcessCPUTime()
                ->MinTime(MIN_SECONDS)
                ->Unit(benchmark::kMillisecond);
            comparisons.push_back({"per frame at " + eng::FormatInt(size.width) + " x " + eng::FormatInt(size.height) +
                                       " (" + scene + ")",
                                   sceneName, "game frame", clearName, "clear-only frame", 0});
        }
        FrameReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (const auto& c : comparisons) reporter.Print(std::cout, c);
        for (const auto& c : comparisons) reporter.PrintFrames(std::cout, c.what, c.subject, c.baseline);
    }
    benchmark::Shutdown();
    eng::SettingsStore::Main().Close();
    fs::remove_all(dataDir);
    return 0;
}
