// The trigger contact pass of a full farm: 1,000 fish, each a trigger box with a kinematic
// body, all swimming a little every fixed step, about 30 pairs touching at any time. The
// physics world (Bullet's broadphase, exact box tests, enter / stay / exit delivery) against
// the plain way: every pair of the same 1,000 world boxes tested for overlap each step.
// The ratio of the two is printed after the table; the goal is a tenth of the plain way or
// less (10x faster).
#include "platform/base/Numbers.h"
#include "platform/base/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

#include "BaselineReport.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int FISH_COUNT = 1000;
constexpr float FISH_SIZE = 0.6f;
constexpr float FARM_WIDTH = 110.0f;  // x and z; sized so about 30 pairs overlap
constexpr float WATER_DEPTH = 2.0f;
constexpr float SWIM_SPEED = 2.0f;    // units per second

// Counts the contacts a fish hears, as the game's swerving handler would react to them.
class ContactCounter : public eng::Component {
public:
    long long enters = 0;
    void OnTriggerEnter(eng::Collider&) override { ++enters; }
    eng::TriggerWants WantsTriggers() const override { return {.enter = eng::Layers::ALL}; }
};

class Farm {
public:
    Farm() {
        eng::Random::Seed(20240601);
        eng::Scene& scene = engine.GetScene();
        for (int i = 0; i < FISH_COUNT; ++i) {
            std::string name = "fish";
            name += eng::FormatInt(i);
            eng::SceneObject* o = scene.CreateObject(name);
            o->SetPosition(eng::Vec3(eng::Random::Range(0.0f, FARM_WIDTH), eng::Random::Range(0.0f, WATER_DEPTH),
                                     eng::Random::Range(0.0f, FARM_WIDTH)));
            o->AddComponent<eng::Rigidbody>()->SetKinematic(true);
            auto* box = o->AddComponent<eng::BoxCollider>();
            box->SetSize(eng::Vec3(FISH_SIZE));
            box->SetTrigger(true);
            counters.push_back(o->AddComponent<ContactCounter>());
            fish.push_back(o);
            velocity.push_back(eng::Vec3(eng::Random::Range(-1.0f, 1.0f), eng::Random::Range(-0.2f, 0.2f),
                                         eng::Random::Range(-1.0f, 1.0f)) *
                               SWIM_SPEED);
        }
    }

    // One fixed step of swimming, turning back at the farm's edges.
    void Swim() {
        const float dt = eng::Time::FIXED_DELTA_TIME;
        for (std::size_t i = 0; i < fish.size(); ++i) {
            eng::Vec3 p = fish[i]->Position() + velocity[i] * dt;
            for (int axis = 0; axis < 3; ++axis) {
                const float limit = axis == 1 ? WATER_DEPTH : FARM_WIDTH;
                if (p[axis] < 0 || p[axis] > limit) velocity[i][axis] = -velocity[i][axis];
            }
            fish[i]->SetPosition(p);
        }
    }

    eng::PhysicsWorld& World() { return engine.Service<eng::PhysicsWorld>(); }

    long long Enters() const {
        long long total = 0;
        for (const auto* c : counters) total += c->enters;
        return total;
    }

    eng::Engine engine;
    std::vector<eng::SceneObject*> fish;
    std::vector<ContactCounter*> counters;
    std::vector<eng::Vec3> velocity;
};

void BM_ContactPassPhysicsWorld(benchmark::State& state) {
    Farm farm;
    eng::PhysicsWorld& world = farm.World();
    world.FixedStep();
    double contacts = 0;
    for (auto _ : state) {
        farm.Swim();
        world.FixedStep();
        contacts += static_cast<double>(world.ContactCount());
    }
    state.counters["pairs"] = contacts / static_cast<double>(state.iterations());
    state.counters["enters/step"] = static_cast<double>(farm.Enters()) / static_cast<double>(state.iterations());
}

// The baseline: each step read every fish's world bounds and test all pairs of them.
void BM_ContactPassAllPairs(benchmark::State& state) {
    Farm farm;
    std::vector<eng::BoxCollider*> boxes;
    for (auto* o : farm.fish) boxes.push_back(o->GetComponent<eng::BoxCollider>());
    std::vector<eng::Vec3> lo(boxes.size()), hi(boxes.size());
    std::vector<std::pair<int, int>> touching;
    double pairs = 0;
    for (auto _ : state) {
        farm.Swim();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const eng::Bounds b = boxes[i]->Bounds();
            lo[i] = b.Min();
            hi[i] = b.Max();
        }
        touching.clear();
        const int n = static_cast<int>(boxes.size());
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>(j);
                if (lo[a].x <= hi[b].x && hi[a].x >= lo[b].x && lo[a].y <= hi[b].y && hi[a].y >= lo[b].y &&
                    lo[a].z <= hi[b].z && hi[a].z >= lo[b].z)
                    touching.emplace_back(i, j);
            }
        benchmark::DoNotOptimize(touching.data());
        pairs += static_cast<double>(touching.size());
    }
    state.counters["pairs"] = pairs / static_cast<double>(state.iterations());
}

BENCHMARK(BM_ContactPassPhysicsWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactPassAllPairs)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWithBaseline(argc, argv,
                           {"per fixed step, 1000 fish", "BM_ContactPassPhysicsWorld", "physics world",
                            "BM_ContactPassAllPairs", "all-pairs loop", 1});
}
