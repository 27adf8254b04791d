#include "tests/fuzz/FuzzGame.h"

#include "app/StartScene.h"
#include "core/state/LevelMgr.h"
#include "tests/fuzz/FuzzContent.h"

#include <cstdlib>

namespace fuzzing {

FuzzGame& FuzzGame::Get() {
    // Never destroyed: the fuzzer ends the process from inside a run.
    static FuzzGame* game = new FuzzGame();
    return *game;
}

FuzzGame::FuzzGame() : engine(UseGameContent()) {
    if (!BuildStartScene("Scene/Main")) std::abort();  // the shipped game must start
    // The loading screen takes a few seconds of game time before the farm is built.
    for (int frame = 0; frame < START_FRAMES && !LevelMgr::Instance().CurLevelInfo(); ++frame) Step();
    if (!LevelMgr::Instance().CurLevelInfo()) std::abort();
    Step(10);
}

void FuzzGame::Step(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(FRAME);
}

}  // namespace fuzzing
