/*
 * Moves the game from one screen to the next: it records the new state, clears the old windows,
 * then opens the window that belongs to the state. Entering Battle also starts play and makes sure
 * the guide arrow exists.
 */
#include "core/state/GameStateMgr.h"

#include "core/state/BattleMgr.h"
#include "platform/base/Log.h"
#include "ui/BattleWindow.h"
#include "ui/GameOverWindow.h"
#include "ui/GuideArrow.h"
#include "ui/LoadingWindow.h"
#include "ui/MainWindow.h"
#include "ui/window/WindowMgr.h"

#include <string>

void GameStateMgr::SwitchState(GameState state) {
    // A repeated state leaves its open windows alone. As the current state begins at None, a first
    // switch to None is refused as well.
    if (state == curState) {
        eng::Log::Error("The Same State, Please Check Code");
        return;
    }
    preState = curState;
    curState = state;
    WindowMgr& windows = WindowMgr::Instance();
    // Closing comes before opening, or the new window could be closed along with the old ones.
    for (int group = 0; group < WINDOW_GROUPS; ++group) windows.CloseGroupWindow(group);
    switch (state) {
        case GameState::None:
            break;
        case GameState::Loading:
            windows.OpenWindow<LoadingWindow>();
            break;
        case GameState::Main:
            windows.OpenWindow<MainWindow>();
            break;
        case GameState::Battle:
            windows.OpenWindow<BattleWindow>();
            BattleMgr::Instance().StartBattle();
            GuideArrow::Ensure();
            break;
        case GameState::GameOver:
            windows.OpenWindow<GameOverWindow>();
            break;
        default:
            eng::Log::Error("Undefined:" + std::string(EnumName(state)));
            break;
    }
}
