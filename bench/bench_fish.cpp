// The per-frame step of the farm's fish and fodder (every pond's fish, then every pellet) with
// the whole shipped farm bought and full: two level-2 and two level-4 ponds, 120 fish, half of
// them fed and chasing 45 floating pellets, the other half wandering. Against a baseline that
// moves the same 165 scene objects a little each frame (the bare cost of moving that many).
// The ratio of the two is printed after the table.
//
// Only the steps are timed: tweens, routines and physics do not run, so the fed fish stay fed
// (their jumps never start), and every 50 frames, untimed, the pellets are thrown anew, the
// fish put back where they started and the splashes ended.
#include "BaselineReport.h"

#include "app/Registration.h"
#include "app/StartScene.h"
#include "core/asset/GameObjectPool.h"
#include "core/asset/ObjectPool.h"
#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "farm/FodderMgr.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/FishItemView.h"
#include "platform/base/Random.h"
#include "platform/content/Resources.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float FRAME = 1.0f / 60;
constexpr int PELLETS = 45;
constexpr int FRAMES_PER_SETUP = 50;  // the pellets' shortest life is 60 frames

class WholeFarm {
public:
    WholeFarm() {
        eng::Screen::SetSize(1080, 1920);
        eng::Resources::SetRoot(FISHFARM_CONTENT_DIR);
        if (!eng::Resources::LoadLayerTable()) return;
        RegisterAllComponents();
        // Every small pond merged into its big pond, and the big ponds bought.
        for (const char* small : {"1-0-1-1", "2-0-1-1", "1-3-2-1", "1-4-2-1", "5-1-3-1", "6-1-3-1", "5-2-3-1", "6-2-3-1",
                                  "4-4-4-1", "5-4-4-1", "4-5-4-1", "5-5-4-1", "Big-3-2-51_61", "Big-3-2-52_62",
                                  "Big-4-2-44_54", "Big-4-2-45_55"})
            LocalSave::SetInt(std::string("Fishpond") + small, -1);
        for (const char* big : {"Big-1-2-10_20", "Big-2-2-13_14", "Big-3-4", "Big-4-4"})
            LocalSave::SetInt(std::string("FishpondBig-") + (big + 4), 1);
        eng::Random::Seed(7);
        if (!BuildStartScene("Scene/Main")) return;
        Frames(60);

        // Every point full of fry, which come up and swim.
        for (const auto& pond : PlaneMgr::Instance().bigFishpondItemList) {
            if (!pond->ItemGO() || !pond->ItemGO()->ActiveInHierarchy()) continue;
            for (const auto& point : pond->PointItemList())
                while (!point->IsMaxFish())
                    point->AddFish(ObjectPool::Instance().Get(pond->ItemGO()->Tag(), pond->ItemGO(), false));
        }
        Frames(5 * 60);
        for (const auto& pond : PlaneMgr::Instance().bigFishpondItemList)
            for (const auto& point : pond->PointItemList())
                for (const auto& fish : point->fishItemList) all.push_back(fish);
        // Every other fish is fed; fed fish hold still until the pellets are out.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i % 2 == 0) fed.push_back(all[i]);
            start.push_back(all[i]->ItemGO()->Position());
        }
        for (const auto& fish : fed) fish->Feeded();
        Reset();
    }

    bool Ready() const { return all.size() == 120 && fed.size() == 60; }

    // Fresh pellets, each a little beside a fed fish near the surface, every fish back at its
    // spot, and the splashes over (they last a second; the routine that ends them does not run
    // here).
    void Reset() {
        for (auto& [name, copies] : GameObjectPool::Instance().cache)
            for (const eng::ObjectRef& fx : copies)
                if (fx && fx->ActiveSelf()) GameObjectPool::Instance().CollectObject(fx.Get());
        FodderMgr& fodder = FodderMgr::Instance();
        fodder.Refresh();
        fodder.ScatterFodder(4);
        for (std::size_t i = 0; i < all.size(); ++i) all[i]->SetPos(start[i]);
        const auto& pellets = fodder.ItemViewList();
        for (std::size_t i = 0; i < pellets.size(); ++i) {
            eng::SceneObject* go = pellets[i]->ItemGO();
            eng::Tweens::Kill(go, true);  // landed at once
            FishItemView& fish = *fed[i % fed.size()];
            eng::Vec3 near = fish.ItemGO()->Position() + eng::Vec3(1.2f, 0, 0);
            near.y = FodderMgr::WATER_LEVEL;
            fish.SetPos(eng::Vec3(near.x - 1.2f, -1.0f, near.z));
            go->SetPosition(near);
        }
    }

    // The game's own step of the fish (through every pond and point) and of the pellets.
    static void Step() {
        PlaneMgr::Instance().m_Update();
        FodderMgr::Instance().m_Update();
    }

    // The objects the step moves: every fish and every pellet.
    std::vector<eng::SceneObject*> Objects() const {
        std::vector<eng::SceneObject*> objects;
        for (const auto& fish : all) objects.push_back(fish->ItemGO());
        for (const auto& pellet : FodderMgr::Instance().ItemViewList()) objects.push_back(pellet->ItemGO());
        return objects;
    }

    std::size_t Chasing() const {
        std::size_t n = 0;
        for (const auto& fish : fed) n += fish->TargetFodder() ? 1 : 0;
        return n;
    }

private:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }

    eng::Engine engine;
    std::vector<std::shared_ptr<FishItemView>> all;
    std::vector<std::shared_ptr<FishItemView>> fed;
    std::vector<eng::Vec3> start;
};

WholeFarm& Farm() {
    static WholeFarm farm;
    return farm;
}

void BM_FishAndFodderStep(benchmark::State& state) {
    WholeFarm& farm = Farm();
    if (!farm.Ready() || FodderMgr::Instance().ItemViewList().size() != PELLETS) {
        state.SkipWithError("the farm did not fill: not 120 fish and 45 pellets");
        return;
    }
    int frames = 0;
    std::size_t chasing = 0;
    for (auto _ : state) {
        WholeFarm::Step();
        if (++frames == FRAMES_PER_SETUP) {
            state.PauseTiming();
            chasing = std::max(chasing, farm.Chasing());
            farm.Reset();
            frames = 0;
            state.ResumeTiming();
        }
    }
    state.counters["chasing"] = static_cast<double>(chasing);
    state.counters["per_fish"] =
        benchmark::Counter(120, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The baseline: the same fish and pellet objects, each moved a little every frame.
void BM_PlainPositionUpdates(benchmark::State& state) {
    WholeFarm& farm = Farm();
    const std::vector<eng::SceneObject*> objects = farm.Objects();
    if (objects.size() != 120 + PELLETS) {
        state.SkipWithError("the farm did not fill");
        return;
    }
    float step = 0.001f;
    for (auto _ : state) {
        for (eng::SceneObject* o : objects) o->SetPosition(o->Position() + eng::Vec3(step, 0, 0));
        step = -step;
        benchmark::ClobberMemory();
    }
    state.counters["per_fish"] =
        benchmark::Counter(120, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_FishAndFodderStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainPositionUpdates)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWithBaseline(argc, argv,
                           {"per frame of 120 fish (60 chasing) and 45 pellets", "BM_FishAndFodderStep",
                            "fish and fodder step", "BM_PlainPositionUpdates", "plain position updates", 1});
}
