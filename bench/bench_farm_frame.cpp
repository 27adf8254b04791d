// One frame of the whole game with the whole farm bought, headless at 1/60 s: the game logic
// and the trigger contacts of its fixed steps (everything but drawing), timed frame by frame
// for the median and the 99th percentile. The store is made by the game itself: the
// autoplayer buys the whole farm with gold set into a fresh store.
//
// The baseline is that farm idle: every pond bought and empty, nobody walking. Then every
// part of every pond is filled with fry and the autoplayer plays on (the fish swim, are fed,
// jump and are caught, the farmer walks, feeds and sells), with a large sale counting its
// gold into the purse, one coin a frame, all the while. Goals: a median of 60 us or less and
// a 99th percentile of 150 us or less.
#include "BaselineReport.h"
#include "GameProcess.h"

#include "app/Bot.h"
#include "app/Registration.h"
#include "app/StartScene.h"
#include "core/asset/ObjectPool.h"
#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "platform/base/Random.h"
#include "platform/content/Resources.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <vector>

namespace {

constexpr float FRAME = 1.0f / 60;
constexpr int MEASURED_FRAMES = 3600;  // a minute of game time
constexpr int WARM_UP_FRAMES = 1800;   // half a minute of play before the measure
constexpr int SALE = 1000000;          // gold of the sale that counts up all the while

class FullFarm {
public:
    FullFarm() {
        dir = std::filesystem::temp_directory_path() / ("fishfarm-bench-frame-" + std::to_string(getpid()));
        const auto data = gameprocess::WholeFarmStore(dir);
        if (!data) return;
        eng::SettingsStore::Main().Open(*data / "settings.db");
        eng::Screen::SetSize(1080, 1920);
        eng::Resources::SetRoot(FISHFARM_CONTENT_DIR);
        if (!eng::Resources::LoadLayerTable()) return;
        RegisterAllComponents();
        eng::Random::Seed(7);
        if (!BuildStartScene("Scene/Main")) return;
        for (int i = 0; i < 120; ++i) engine.Step(FRAME);
        ready = PlaneMgr::Instance().UnlockPlaneNum() == 45;
    }
    ~FullFarm() {
        bot.reset();
        eng::SettingsStore::Main().Close();
        std::filesystem::remove_all(dir);
    }

    bool Ready() const { return ready; }

    // Every part of every pond full of fry, a large sale paying out, and the autoplayer at work.
    void StartPlay() {
        for (const auto& pond : PlaneMgr::Instance().bigFishpondItemList) {
            if (!pond->IsUnLock() || !pond->ItemGO() || !pond->ItemGO()->ActiveInHierarchy()) continue;
            for (const auto& point : pond->PointItemList())
                while (!point->IsMaxFish())
                    point->AddFish(ObjectPool::Instance().Get(pond->ItemGO()->Tag(), pond->ItemGO(), false));
        }
        {
            LocalSave::Batch batch;
            CurrencyMgr::Instance().CreditSale(SALE);
        }
        CurrencyMgr::Instance().PayOut(SALE);
        bot.emplace(quiet, 1e9);
        bot->Start();
        for (int i = 0; i < WARM_UP_FRAMES; ++i) engine.Step(FRAME);
    }

    // One frame, in microseconds of the wall clock.
    double Frame() {
        const auto start = std::chrono::steady_clock::now();
        engine.Step(FRAME);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }

    std::size_t Fish() const {
        std::size_t n = 0;
        for (const auto& pond : PlaneMgr::Instance().bigFishpondItemList)
            for (const auto& point : pond->PointItemList()) n += point->fishItemList.size();
        return n;
    }

private:
    std::filesystem::path dir;
    eng::Engine engine;
    std::ostream quiet{nullptr};  // the bot's minute lines go nowhere
    std::optional<Bot> bot;
    bool ready = false;
};

FullFarm& Farm() {
    static FullFarm farm;
    return farm;
}

struct Percentiles {
    double median = 0, p99 = 0;
};
Percentiles idle, inPlay;

Percentiles Measure(benchmark::State& state) {
    std::vector<double> frames;
    frames.reserve(MEASURED_FRAMES);
    for (auto _ : state) {
        const double us = Farm().Frame();
        frames.push_back(us);
        state.SetIterationTime(us * 1e-6);
    }
    std::sort(frames.begin(), frames.end());
    Percentiles p;
    p.median = frames[frames.size() / 2];
    p.p99 = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["median_us"] = p.median;
    state.counters["p99_us"] = p.p99;
    return p;
}

void BM_WholeFarmIdleFrame(benchmark::State& state) {
    if (!Farm().Ready()) {
        state.SkipWithError("the autoplayer did not buy the whole farm");
        return;
    }
    idle = Measure(state);
}

void BM_WholeFarmInPlayFrame(benchmark::State& state) {
    if (!Farm().Ready()) {
        state.SkipWithError("the autoplayer did not buy the whole farm");
        return;
    }
    Farm().StartPlay();
    state.counters["fish"] = static_cast<double>(Farm().Fish());
    inPlay = Measure(state);
}

BENCHMARK(BM_WholeFarmIdleFrame)->Iterations(MEASURED_FRAMES)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFarmInPlayFrame)->Iterations(MEASURED_FRAMES)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const int code = RunWithBaseline(argc, argv,
                                     {"per headless frame of the whole farm", "BM_WholeFarmInPlayFrame", "in play",
                                      "BM_WholeFarmIdleFrame", "idle", 1});
    std::cout << "whole farm frame, headless, 1/60 s: in play median " << eng::FormatFixed(inPlay.median, 1)
              << " us, 99th percentile " << eng::FormatFixed(inPlay.p99, 1) << " us; idle median "
              << eng::FormatFixed(idle.median, 1) << " us, 99th percentile " << eng::FormatFixed(idle.p99, 1)
              << " us (goals in play: median 60 us or less, 99th percentile 150 us or less)\n";
    return code;
}
