#include "core/state/GameStateMgr.h"

#include "core/state/BattleMgr.h"
#include "platform/base/Log.h"
#include "ui/BattleWindow.h"
#include "ui/LoadingWindow.h"
#include "ui/window/WindowMgr.h"

#include <string>

void GameStateMgr::SwitchState(GameState state) {
    if (state == curState) {
        eng::Log::Error("The Same State, Please Check Code");
        return;
    }
    preState = curState;
    curState = state;
    WindowMgr& windows = WindowMgr::Instance();
    for (int group = 0; group < WINDOW_GROUPS; ++group) windows.CloseGroupWindow(group);
    switch (state) {
        case GameState::None:
            break;
        case GameState::Loading:
            windows.OpenWindow<LoadingWindow>();
            break;
        case GameState::Main:
            // The title window arrives with the title screen.
            break;
        case GameState::Battle:
            windows.OpenWindow<BattleWindow>();
            BattleMgr::Instance().StartBattle();
            break;
        case GameState::GameOver:
            // The level-end window arrives with the level-end screen.
            break;
        default:
            eng::Log::Error("Undefined:" + std::string(EnumName(state)));
            break;
    }
}
