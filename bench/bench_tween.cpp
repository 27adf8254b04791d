// What a tween costs over the bare math: one frame of 10,000 running position tweens through
// the tween service (target checks, timing, easing, writing each object's position), against
// a plain loop that eases 10,000 positions held in a vector with the same curve and timing.
// The ratio of the two is printed after the table; the goal is 5x the plain loop or less.

#include "BaselineReport.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "platform/base/Numbers.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

namespace {

constexpr int COUNT = 10000;
constexpr float DURATION = 2.0f;
constexpr float FRAME = 1.0f / 60;

eng::Vec3 StartOf(int i) { return {static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)}; }
eng::Vec3 TargetOf(int i) { return StartOf(i) + eng::Vec3(3.0f, 1.0f, -2.0f); }

void BM_TweenSystemUpdate(benchmark::State& state) {
    eng::Engine engine;
    for (int i = 0; i < COUNT; ++i) {
        eng::SceneObject* fish = engine.GetScene().CreateObject("fish");
        fish->SetPosition(StartOf(i));
        // Endless back and forth so every tween keeps running however long the benchmark takes.
        eng::Tweens::Move(fish, TargetOf(i), DURATION).SetEase(eng::DEFAULT_EASE).SetLoops(-1, eng::TweenLoop::Yoyo);
    }
    engine.Step(FRAME);  // sets the frame time the passes below advance by
    eng::TweenSystem& tweens = engine.Service<eng::TweenSystem>();
    if (tweens.RunningCount() != COUNT) {
        state.SkipWithError("not every tween is running");
        return;
    }
    for (auto _ : state) tweens.Update();
    state.SetItemsProcessed(state.iterations() * COUNT);
}

// The baseline: the same endless yoyo timing and the same easing, positions in a vector.
void BM_PlainEasedLerp(benchmark::State& state) {
    struct Item {
        eng::Vec3 from;
        eng::Vec3 to;
        float time;
    };
    std::vector<Item> items;
    std::vector<eng::Vec3> positions(COUNT);
    items.reserve(COUNT);
    for (int i = 0; i < COUNT; ++i) items.push_back({StartOf(i), TargetOf(i), 0.0f});
    for (auto _ : state) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            Item& item = items[i];
            item.time += FRAME;
            if (item.time >= 2 * DURATION) item.time = std::fmod(item.time, 2 * DURATION);
            float u = item.time / DURATION;
            if (u > 1.0f) u = 2.0f - u;
            positions[i] = glm::mix(item.from, item.to, eng::EaseValue(eng::DEFAULT_EASE, u));
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}

BENCHMARK(BM_TweenSystemUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainEasedLerp)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWithBaseline(argc, argv,
                           {"per frame of " + std::to_string(COUNT) + " tweens", "BM_TweenSystemUpdate", "tween service",
                            "BM_PlainEasedLerp", "plain eased lerp", 1});
}
