/*
 * Ties the start button to a handler that asks for the play HUD first and switches the state to
 * Battle after that.
 */
#include "ui/MainWindow.h"

#include "core/state/GameStateMgr.h"
#include "ui/BattleWindow.h"

void MainWindow::InitCtrl() { btnStart = FindControl<eng::Button>("Root/btnStart"); }

void MainWindow::InitMsg() { AddClick(btnStart, &MainWindow::OnBtnStartClick); }

void MainWindow::ClearMsg() { RemoveClicks(); }

void MainWindow::OnBtnStartClick() {
    WindowMgr::Instance().OpenWindow<BattleWindow>();
    GameStateMgr::Instance().SwitchState(GameState::Battle);
}
