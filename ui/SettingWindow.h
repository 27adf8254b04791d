#pragma once
// The settings window, over play or the pause window: switches for music, sound effects and
// vibration, each stored at once and applied at once, and a close button (a tap beside the
// card closes it too).
#include "ui/window/BaseWindowWrapper.h"

namespace eng {
class UiImage;
}

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
public:
    static constexpr const char* ON_SPRITE = "ui/toggle_on";
    static constexpr const char* OFF_SPRITE = "ui/toggle_off";

    eng::Ref<eng::Button> btnMusic;    // "Root/music/btnToggle"
    eng::Ref<eng::Button> btnSound;    // "Root/sound/btnToggle"
    eng::Ref<eng::Button> btnVibrate;  // "Root/vibrate/btnToggle"
    eng::Ref<eng::Button> btnClose;    // "Root/btnClose"

    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    void OnBtnMusicClick();
    void OnBtnSoundClick();
    void OnBtnVibrateClick();
    void OnBtnCloseClick() { CloseWindow(); }

    // Each switch shows the stored setting.
    void ShowSwitches();

    // Its switches (every "btnToggle") click as switches; other buttons tap.
    static constexpr const char* TOGGLE_SOUND = "toggle";
    std::string ClickSound(const eng::Button& button) const override;

private:
    static void ShowSwitch(const eng::Ref<eng::Button>& button, bool on);
};
