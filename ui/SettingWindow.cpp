/*
 * Presents three stored settings as toggle buttons. A click flips the value in SettingsMgr and
 * then redraws all switches from there, so the window keeps no copy of the state that could drift
 * from the stored one.
 */
#include "ui/SettingWindow.h"

#include "core/meta/SettingsMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"

void SettingWindow::InitCtrl() {
    // The three toggles share the object name "btnToggle" and differ only by parent; ClickSound
    // relies on that shared name.
    btnMusic = FindControl<eng::Button>("Root/music/btnToggle");
    btnSound = FindControl<eng::Button>("Root/sound/btnToggle");
    btnVibrate = FindControl<eng::Button>("Root/vibrate/btnToggle");
    btnClose = FindControl<eng::Button>("Root/btnClose");
}

// The same window object is opened again and again, so the sprites are refreshed from the settings
// before each showing.
void SettingWindow::OnPreOpen() { ShowSwitches(); }

void SettingWindow::InitMsg() {
    AddClick(btnMusic, &SettingWindow::OnBtnMusicClick);
    AddClick(btnSound, &SettingWindow::OnBtnSoundClick);
    AddClick(btnVibrate, &SettingWindow::OnBtnVibrateClick);
    AddClick(btnClose, &SettingWindow::OnBtnCloseClick);
}

void SettingWindow::ClearMsg() { RemoveClicks(); }

void SettingWindow::OnBtnMusicClick() {
    SettingsMgr& settings = SettingsMgr::Instance();
    settings.SetOpenMusic(!settings.OpenMusic());
    ShowSwitches();
}

void SettingWindow::OnBtnSoundClick() {
    SettingsMgr& settings = SettingsMgr::Instance();
    settings.SetOpenSound(!settings.OpenSound());
    ShowSwitches();
}

void SettingWindow::OnBtnVibrateClick() {
    SettingsMgr& settings = SettingsMgr::Instance();
    settings.SetOpenVirate(!settings.OpenVirate());
    ShowSwitches();
}

void SettingWindow::ShowSwitches() {
    const SettingsMgr& settings = SettingsMgr::Instance();
    ShowSwitch(btnMusic, settings.OpenMusic());
    ShowSwitch(btnSound, settings.OpenSound());
    ShowSwitch(btnVibrate, settings.OpenVirate());
}

// A button that was not found, or one without a UiImage on its own object, is skipped.
void SettingWindow::ShowSwitch(const eng::Ref<eng::Button>& button, bool on) {
    eng::Button* b = button.Get();
    eng::UiImage* image = b ? b->GameObject().GetComponent<eng::UiImage>() : nullptr;
    if (image) image->SetSprite(on ? ON_SPRITE : OFF_SPRITE);
}

std::string SettingWindow::ClickSound(const eng::Button& button) const {
    return button.GameObject().Name() == "btnToggle" ? TOGGLE_SOUND : TAP_SOUND;
}
