/*
 * Opens and closes the pause window through static calls, and ties the time scale to its opening
 * and closing hooks, so any way of closing that runs OnPreClose also restarts time.
 */
#include "ui/PauseWindow.h"

#include "platform/scene/Time.h"
#include "ui/BattleWindow.h"
#include "ui/SettingWindow.h"

void PauseWindow::PauseGame() {
    const BattleWindow* hud = BattleWindow::Instance();
    if (!hud || !hud->hasOpen) return;
    WindowMgr::Instance().OpenWindow<PauseWindow>();
}

void PauseWindow::ResumeGame() {
    if (IsPaused()) WindowMgr::Instance().CloseWindow<PauseWindow>();
}

bool PauseWindow::IsPaused() {
    // A window not in the list counts as not paused, and Instance() is not called.
    const BaseWindow* window = WindowMgr::Instance().allList.contains("PauseWindow") ? Instance() : nullptr;
    return window && window->hasOpen;
}

void PauseWindow::InitCtrl() {
    btnResume = FindControl<eng::Button>("Root/btnResume");
    btnSetting = FindControl<eng::Button>("Root/btnSetting");
}

void PauseWindow::OnPreOpen() {
    // A scale of 0 is never stored, as closing would then leave time stopped: 0.5 comes back as
    // 0.5, but 0 comes back as 1.
    resumeTimeScale = eng::Time::TimeScale() > 0 ? eng::Time::TimeScale() : 1.0f;
    eng::Time::SetTimeScale(0);
}

void PauseWindow::OnPreClose() { eng::Time::SetTimeScale(resumeTimeScale); }

void PauseWindow::InitMsg() {
    AddClick(btnResume, &PauseWindow::OnBtnResumeClick);
    AddClick(btnSetting, &PauseWindow::OnBtnSettingClick);
}

void PauseWindow::ClearMsg() { RemoveClicks(); }

void PauseWindow::OnBtnSettingClick() { WindowMgr::Instance().OpenWindow<SettingWindow>(); }
