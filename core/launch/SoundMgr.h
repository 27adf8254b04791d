#pragma once
// The game's sound: the music loop on the child player "musicBg" and the short effects on
// "soundGo", each switched on and off by the player's settings. Effects are named after their
// clip under "Sound/" ("coin_pay" plays content/Sound/coin_pay.wav). The sound cues of the
// farm (SoundCueMgr) start listening when the first frame begins.
#include "core/SingletonMonoBehavior.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

#include <map>
#include <memory>
#include <string>

class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
public:
    static constexpr const char* MUSIC = "bgm";
    static constexpr float MUSIC_VOLUME = 0.45f;

    eng::AudioSource* MusicPlayer() const { return music.Get(); }
    eng::AudioSource* SoundPlayer() const { return sound.Get(); }

    // The named clip looping on "musicBg", from its start.
    void PlayMusic(const std::string& name);
    // The named clip once on "soundGo" (silent while sound is off).
    void PlaySound(const std::string& name, float volumeScale = 1.0f);
    // Times each effect was asked for, muted or not.
    int PlayCount(const std::string& name) const;
    // Mutes or unmutes the two players as the settings say.
    void ApplySettings();

protected:
    void Awake() override;
    void Start() override;

private:
    // The clip of that name, loaded once (a missing one is logged once and stays none).
    std::shared_ptr<const eng::AudioClip> Clip(const std::string& name);
    void MakePlayers();

    eng::Ref<eng::AudioSource> music;
    eng::Ref<eng::AudioSource> sound;
    std::map<std::string, std::shared_ptr<const eng::AudioClip>> clips;
    std::map<std::string, int> playCounts;
};
