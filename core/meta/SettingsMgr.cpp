/*
 * Reads each switch straight from LocalSave and holds no copy, so a setter must store the value
 * before it asks SoundMgr to read it again.
 */
#include "core/meta/SettingsMgr.h"

#include "core/launch/SoundMgr.h"
#include "core/save/LocalSave.h"

namespace {
void ApplyToSound() {
    // Without a SoundMgr the change is just stored; its Awake picks it up later.
    if (SoundMgr::HasInstance()) SoundMgr::Instance().ApplySettings();
}
}  // namespace

bool SettingsMgr::OpenMusic() const { return LocalSave::GetBool(OPEN_MUSIC, true); }

void SettingsMgr::SetOpenMusic(bool on) {
    LocalSave::SetBool(OPEN_MUSIC, on);
    ApplyToSound();
}

bool SettingsMgr::OpenSound() const { return LocalSave::GetBool(OPEN_SOUND, true); }

void SettingsMgr::SetOpenSound(bool on) {
    LocalSave::SetBool(OPEN_SOUND, on);
    ApplyToSound();
}

bool SettingsMgr::OpenVirate() const { return LocalSave::GetBool(OPEN_VIRATE, true); }

// Nothing on the desktop vibrates; the switch is kept for the devices that do.
void SettingsMgr::SetOpenVirate(bool on) { LocalSave::SetBool(OPEN_VIRATE, on); }
