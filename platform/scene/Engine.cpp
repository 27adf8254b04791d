#include "platform/scene/Engine.h"

#include "platform/base/Log.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cstdlib>

namespace eng {

namespace {
Engine* current = nullptr;
constexpr float MAX_FRAME_SECONDS = 0.25f;
}  // namespace

Engine::Engine() : scene(std::make_unique<Scene>()) { current = this; }

Engine::~Engine() {
    // The scene goes first, while the services its components talk to still exist.
    scene.reset();
    routines.StopAll();
    // Newest first; a service's destructor may still find the older ones it relies on.
    while (!services.empty()) {
        std::shared_ptr<void> last = std::move(services.back().service);
        services.pop_back();
        last.reset();
    }
    if (current == this) current = nullptr;
}

Engine& Engine::Get() {
    if (!current) {
        Log::Error("Engine::Get called with no engine");
        std::abort();
    }
    return *current;
}

bool Engine::Exists() { return current != nullptr; }

void* Engine::FindService(const std::type_info& type) const {
    // One type has one type_info object in the program, so addresses answer at once; names
    // are compared only when that fails, for a type seen through two libraries.
    for (const ServiceEntry& s : services)
        if (s.type == &type) return s.service.get();
    for (const ServiceEntry& s : services)
        if (*s.type == type) return s.service.get();
    return nullptr;
}

Engine::HookId Engine::AddHook(FramePhase phase, std::function<void()> hook, int order) {
    const HookId id = nextHook++;
    Hook entry{id, phase, order, std::make_shared<const std::function<void()>>(std::move(hook))};
    auto at = std::upper_bound(hooks.begin(), hooks.end(), entry, [](const Hook& a, const Hook& b) {
        return a.phase != b.phase ? a.phase < b.phase : a.order < b.order;
    });
    hooks.insert(at, std::move(entry));
    return id;
}

void Engine::RemoveHook(HookId id) {
    std::erase_if(hooks, [id](const Hook& h) { return h.id == id; });
}

void Engine::RunPhase(FramePhase phase) {
    // The ids due now, in a reused buffer: a hook may add or remove hooks while this runs, and
    // the frame loop should not allocate.
    dueHooks.clear();
    for (const Hook& h : hooks)
        if (h.phase == phase) dueHooks.push_back(h.id);
    for (std::size_t i = 0; i < dueHooks.size(); ++i) {
        const HookId id = dueHooks[i];
        auto it = std::find_if(hooks.begin(), hooks.end(), [id](const Hook& h) { return h.id == id; });
        if (it == hooks.end()) continue;  // removed by an earlier hook
        const auto fn = it->fn;  // kept alive: the hook may remove itself while it runs
        (*fn)();
    }
}

void Engine::Step(float realSeconds) {
    unscaledDeltaTime = std::clamp(realSeconds, 0.0f, MAX_FRAME_SECONDS);
    deltaTime = unscaledDeltaTime * timeScale;
    unscaledTime += unscaledDeltaTime;
    time += deltaTime;
    ++frameCount;

    RunPhase(FramePhase::Input);

    fixedAccumulator += deltaTime;
    const float frameDelta = deltaTime;
    while (fixedAccumulator >= Time::FIXED_DELTA_TIME - 1e-7) {
        fixedAccumulator -= Time::FIXED_DELTA_TIME;
        inFixedStep = true;
        deltaTime = Time::FIXED_DELTA_TIME;
        RunPhase(FramePhase::FixedStep);
        inFixedStep = false;
        deltaTime = frameDelta;
    }

    RunPhase(FramePhase::Update);
    scene->StartAndUpdate();
    RunPhase(FramePhase::Routines);
    routines.Resume();
    RunPhase(FramePhase::Tweens);
    RunPhase(FramePhase::Destroy);
    scene->FlushDestroyed();
    RunPhase(FramePhase::Render);
}

// --- Time --------------------------------------------------------------------------------

float Time::DeltaTime() { return Engine::Get().deltaTime; }
float Time::UnscaledDeltaTime() { return Engine::Get().unscaledDeltaTime; }
double Time::TimeSinceStart() { return Engine::Get().time; }
double Time::UnscaledTime() { return Engine::Get().unscaledTime; }
float Time::TimeScale() { return Engine::Get().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Get().timeScale = std::max(0.0f, scale); }
std::uint64_t Time::FrameCount() { return Engine::Get().frameCount; }
bool Time::InFixedStep() { return Engine::Get().inFixedStep; }

}  // namespace eng
