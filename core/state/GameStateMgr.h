#pragma once
// The screen-level state: every change closes all window groups and opens the state's window.
#include "core/Singleton.h"
#include "core/state/GameState.h"

class GameStateMgr : public Singleton<GameStateMgr> {
public:
    static constexpr int WINDOW_GROUPS = 5;  // one per state

    GameState curState = GameState::None;
    GameState preState = GameState::None;

    void Init() {}
    void Clear() {}
    void SwitchState(GameState state);
};
