#pragma once
#include "core/Singleton.h"
#include "core/save/LocalSave.h"

// Music and vibration switches of the meta-progression services.
class SettingsMgr : public Singleton<SettingsMgr> {
public:
    void Init() {}
    bool OpenMusic() const { return LocalSave::GetBool("OpenMusic", true); }
    void SetOpenMusic(bool on) { LocalSave::SetBool("OpenMusic", on); }
    bool OpenVirate() const { return LocalSave::GetBool("OpenVirate", true); }
    void SetOpenVirate(bool on) { LocalSave::SetBool("OpenVirate", on); }
};
