// What a frame of the engine costs, and whether that follows the work or the size of the
// scene. Ten components turn their objects every frame; the same ten then share the scene
// with 1,000 and with 10,000 static mesh objects (a mesh renderer each, nothing to do per
// frame). A frame among the meshes should cost about what the ten cost alone.
// The last two measure the real game as app/ starts it headless, a fresh farm where nothing
// moves: one frame at the default 1/60 s, and one at 0.1 s (five fixed steps), which is how
// the long headless runs go; "x_real_time" there is game seconds per second of computing.
#include "app/Registration.h"
#include "app/StartScene.h"
#include "platform/content/Resources.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/store/SettingsStore.h"

#include "BaselineReport.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int UPDATING_COUNT = 10;
constexpr float FRAME = 1.0f / 60;
constexpr float LONG_RUN_FRAME = 0.1f;
constexpr int WARM_UP_FRAMES = 3;
constexpr double FARM_SETTLE_SECONDS = 5.0;

// Per-frame work of the size a game behaviour has: turns its object by the frame's time.
class Spinner : public eng::Component {
protected:
    void Update() override {
        angle += 90.0f * eng::Time::DeltaTime();
        GameObject().SetLocalEulerAngles(eng::Vec3(0, angle, 0));
    }

private:
    float angle = 0;
};

void AddSpinners(eng::Scene& scene) {
    for (int i = 0; i < UPDATING_COUNT; ++i) {
        eng::SceneObject* o = scene.CreateObject("Spinner");
        o->SetPosition(eng::Vec3(static_cast<float>(i), 1, 0));
        o->AddComponent<Spinner>();
    }
}

// Floor-like objects under one root, as a level's tiles and props are.
void AddStaticMeshes(eng::Scene& scene, int count) {
    eng::SceneObject* level = scene.CreateObject("Level");
    for (int i = 0; i < count; ++i) {
        eng::SceneObject* o = scene.CreateObject("Tile", level);
        o->SetLocalPosition(eng::Vec3(static_cast<float>(i % 100), 0, static_cast<float>(i / 100)));
        o->AddComponent<eng::MeshRenderer>();
    }
}

void StepFrames(benchmark::State& state, eng::Engine& engine) {
    for (int i = 0; i < WARM_UP_FRAMES; ++i) engine.Step(FRAME);  // Start and first Updates out of the way
    for (auto _ : state) engine.Step(FRAME);
}

void BM_EmptyFrame(benchmark::State& state) {
    eng::Engine engine;
    StepFrames(state, engine);
}

void BM_TenUpdatingAlone(benchmark::State& state) {
    eng::Engine engine;
    AddSpinners(engine.GetScene());
    StepFrames(state, engine);
}

void TenUpdatingAmongMeshes(benchmark::State& state, int meshes) {
    eng::Engine engine;
    AddStaticMeshes(engine.GetScene(), meshes);
    AddSpinners(engine.GetScene());
    StepFrames(state, engine);
}

void BM_TenUpdatingAmong1000Meshes(benchmark::State& state) { TenUpdatingAmongMeshes(state, 1000); }
void BM_TenUpdatingAmong10000Meshes(benchmark::State& state) { TenUpdatingAmongMeshes(state, 10000); }

// The game as app/ starts it headless, with a fresh store in a folder of its own, played for
// a few seconds so the start-up has settled. The game's singletons live for the whole
// process, so the farm is made once, by the first benchmark that needs it, and closed by main.
class IdleFarm {
public:
    IdleFarm() : folder(std::filesystem::temp_directory_path() / ("fishfarm-bench-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder);
        engine = std::make_unique<eng::Engine>();  // first: the store and the tables are its
        eng::SettingsStore::Main().Open(folder / "settings.db");
        eng::Resources::SetRoot(FISHFARM_CONTENT_DIR);
        if (!eng::Resources::LoadLayerTable()) return;
        RegisterAllComponents();
        ready = BuildStartScene("Scene/Main");
        while (ready && eng::Time::TimeSinceStart() < FARM_SETTLE_SECONDS) engine->Step(FRAME);
    }
    ~IdleFarm() {
        engine.reset();  // closes the store
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    IdleFarm(const IdleFarm&) = delete;
    IdleFarm& operator=(const IdleFarm&) = delete;

    // Null (with the reason on the state) when the farm could not be started.
    static eng::Engine* Open(benchmark::State& state) {
        auto& farm = Instance();
        if (!farm) farm = std::make_unique<IdleFarm>();
        if (!farm->ready) {
            state.SkipWithError("the start scene did not build");
            return nullptr;
        }
        if (!eng::Engine::Exists() || &eng::Engine::Get() != farm->engine.get()) {
            state.SkipWithError("another engine was made after the farm's");
            return nullptr;
        }
        return farm->engine.get();
    }
    static void Close() { Instance().reset(); }

private:
    static std::unique_ptr<IdleFarm>& Instance() {
        static std::unique_ptr<IdleFarm> farm;
        return farm;
    }

    std::filesystem::path folder;
    std::unique_ptr<eng::Engine> engine;
    bool ready = false;
};

void BM_IdleFarmFrame(benchmark::State& state) {
    eng::Engine* engine = IdleFarm::Open(state);
    if (!engine) return;
    for (auto _ : state) engine->Step(FRAME);
}

void BM_IdleFarmLongRunFrame(benchmark::State& state) {
    eng::Engine* engine = IdleFarm::Open(state);
    if (!engine) return;
    for (auto _ : state) engine->Step(LONG_RUN_FRAME);
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * LONG_RUN_FRAME, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenUpdatingAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenUpdatingAmong1000Meshes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TenUpdatingAmong10000Meshes)->Unit(benchmark::kMicrosecond);
// Last: the farm's engine must stay the current one while they run.
BENCHMARK(BM_IdleFarmFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFarmLongRunFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const int code = RunWithBaselines(
        argc, argv,
        {{"per frame, 1,000 static meshes", "BM_TenUpdatingAmong1000Meshes", "10 updating among 1,000 meshes",
          "BM_TenUpdatingAlone", "10 updating alone", 2},
         {"per frame, 10,000 static meshes", "BM_TenUpdatingAmong10000Meshes", "10 updating among 10,000 meshes",
          "BM_TenUpdatingAlone", "10 updating alone", 2},
         {"per frame of the idle farm", "BM_IdleFarmFrame", "idle farm", "BM_EmptyFrame", "empty frame", 2}});
    IdleFarm::Close();
    return code;
}
