#pragma once
// The engine: the scene, the clock, the routine host and the services, and one frame
// stepped in a fixed order:
//   input, fixed steps (0.02 s of game time each), Start/Update, routines, tweens,
//   freeing destroyed objects, render.
// Services (physics, tweens, renderer, ...) are made on first use and hook themselves
// into the phases they need. The platform's world is among them (the main store, the content
// root, the layer and component tables, the display, the caches), so a fresh engine starts
// from the defaults; the log and the random source stay the process's.
#include "platform/scene/RoutineHost.h"
#include "platform/scene/Scene.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

namespace eng {

enum class FramePhase : std::int32_t { Input = 0, FixedStep = 1, Update = 2, Routines = 3, Tweens = 4, Destroy = 5, Render = 6 };

class Engine {
public:
    using HookId = std::uint64_t;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    Scene& GetScene() { return *scene; }
    RoutineHost& Routines() { return routines; }

    // Calls `hook` in the given phase of every frame, lower `order` first.
    HookId AddHook(FramePhase phase, std::function<void()> hook, int order = 0);
    void RemoveHook(HookId id);

    template <class T>
    T& Service() {
        if (T* found = FindService<T>()) return *found;
        auto made = std::make_shared<T>();
        T* raw = made.get();
        services.push_back({&typeid(T), std::move(made)});
        return *raw;
    }
    template <class T>
    T* FindService() {
        return static_cast<T*>(FindService(typeid(T)));
    }

    // One frame of `realSeconds` (clamped to a quarter second, so a stall does not
    // turn into a burst of fixed steps).
    void Step(float realSeconds);

    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

private:
    friend class Time;
    struct Hook {
        HookId id;
        FramePhase phase;
        int order;
        std::shared_ptr<const std::function<void()>> fn;  // shared, so a running hook may be removed
    };
    void RunPhase(FramePhase phase);
    void* FindService(const std::type_info& type) const;

    std::unique_ptr<Scene> scene;
    RoutineHost routines;
    std::vector<Hook> hooks;
    std::vector<HookId> dueHooks;
    HookId nextHook = 1;
    struct ServiceEntry {
        const std::type_info* type;
        std::shared_ptr<void> service;
    };
    // In the order they were made, freed newest first. Few enough to search in a line, which
    // per-frame callers (the input reads) do many times a frame.
    std::vector<ServiceEntry> services;
    bool quitRequested = false;

    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedAccumulator = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace eng
