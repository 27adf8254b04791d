#pragma once
#include "core/Singleton.h"

// The player's switches for music, sound effects and vibration, stored as they change
// ("OpenMusic", "OpenSound", "OpenVirate"; all on at a fresh start). Music and sound take
// effect at once on the game's sound players.
class SettingsMgr : public Singleton<SettingsMgr> {
public:
    static constexpr const char* OPEN_MUSIC = "OpenMusic";
    static constexpr const char* OPEN_SOUND = "OpenSound";
    static constexpr const char* OPEN_VIRATE = "OpenVirate";

    void Init() {}
    bool OpenMusic() const;
    void SetOpenMusic(bool on);
    bool OpenSound() const;
    void SetOpenSound(bool on);
    bool OpenVirate() const;
    void SetOpenVirate(bool on);
};
