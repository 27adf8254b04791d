/*
 * Picks the win or the lose view each time the window is about to open, and turns a click into a
 * bus message followed by a switch to the Main state. The handlers touch no level data themselves;
 * that is left to whoever listens to the message.
 */
#include "ui/GameOverWindow.h"

#include "core/bus/Send.h"
#include "core/state/GameStateMgr.h"
#include "core/state/LevelMgr.h"
#include "platform/ui/UiText.h"

void GameOverWindow::InitCtrl() {
    view_WinView = FindChild("Root/win");
    view_LoseView = FindChild("Root/lose");
    btnNext = FindControl<eng::Button>("Root/win/btnNext");
    btnReplay = FindControl<eng::Button>("Root/lose/btnRestart");
    txtTile = FindControl<eng::UiText>("Root/txtTile");
}

void GameOverWindow::OnPreOpen() {
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    // Without a current level this is false, so the lose view shows.
    const bool won = level && level->IsSucceed();
    // Both views are set on each opening, so one left active earlier is switched off.
    if (eng::SceneObject* win = view_WinView.Get()) win->SetActive(won);
    if (eng::SceneObject* lose = view_LoseView.Get()) lose->SetActive(!won);
}

void GameOverWindow::InitMsg() {
    AddClick(btnNext, &GameOverWindow::OnBtnNextClick);
    AddClick(btnReplay, &GameOverWindow::OnBtnReplayClick);
}

void GameOverWindow::ClearMsg() { RemoveClicks(); }

// The message goes out first, so the level is advanced or reset before the title opens.
void GameOverWindow::OnBtnNextClick() {
    Send::SendMsg(SendType::LevelUp, {});
    GameStateMgr::Instance().SwitchState(GameState::Main);
}

void GameOverWindow::OnBtnReplayClick() {
    Send::SendMsg(SendType::Replay, {});
    GameStateMgr::Instance().SwitchState(GameState::Main);
}
