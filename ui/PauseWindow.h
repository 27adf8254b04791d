#pragma once
// The pause window: while it is open game time stands still (time scale 0), so fish,
// pellets, tweens, routines, delayed actions and counting numbers all wait; closing it
// resumes them. Windows animate on unscaled time, so it opens and closes as usual. It opens
// over play on Escape or when the game window loses focus, and closes on Escape, its resume
// button or a tap beside its card; its settings button opens the settings over it.
#include "ui/window/BaseWindowWrapper.h"

class PauseWindow : public BaseWindowWrapper<PauseWindow> {
public:
    eng::Ref<eng::Button> btnResume;   // "Root/btnResume"
    eng::Ref<eng::Button> btnSetting;  // "Root/btnSetting"
    float resumeTimeScale = 1;         // the time scale to go back to

    // Pauses play; only while the play HUD is open (not on the title or loading screens).
    static void PauseGame();
    static void ResumeGame();
    static bool IsPaused();

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnPreClose() override;
    void InitMsg() override;
    void ClearMsg() override;
    void OnBtnResumeClick() { CloseWindow(); }
    void OnBtnSettingClick();
};
