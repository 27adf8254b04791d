#pragma once
// The real game, started headless once per fuzzing process from the shipped start scene,
// as `fishfarm --headless` starts it (the store works in memory: no file is touched).
#include "platform/scene/Engine.h"

namespace fuzzing {

class FuzzGame {
public:
    static constexpr float FRAME = 1.0f / 60;
    static constexpr int START_FRAMES = 60 * 30;

    // The running game; the first call starts it and lets its start-up frames pass.
    static FuzzGame& Get();

    void Step(int frames = 1);
    eng::Engine& GetEngine() { return engine; }

private:
    FuzzGame();
    eng::Engine& engine;
};

}  // namespace fuzzing
