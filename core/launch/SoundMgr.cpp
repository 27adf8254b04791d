/*
 * Runs two audio players on child objects, one looping music and one for one-shot effects, both
 * fed from a clip cache keyed by name. Awake builds the players and mutes them as the settings
 * say; Start then begins the music and lets the cue manager subscribe. Later changes to the
 * settings come back in through ApplySettings.
 */
#include "core/launch/SoundMgr.h"

#include "core/asset/LocalAssetMgr.h"
#include "core/launch/SoundCueMgr.h"
#include "core/meta/SettingsMgr.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

void SoundMgr::Awake() {
    SingletonMonoBehavior<SoundMgr>::Awake();
    if (IsDestroyed()) return;  // a second one, gone again
    MakePlayers();
}

void SoundMgr::MakePlayers() {
    eng::Scene& scene = GameObject().GetScene();
    auto* musicSource = scene.CreateObject("musicBg", &GameObject())->AddComponent<eng::AudioSource>();
    musicSource->loop = true;
    musicSource->SetVolume(MUSIC_VOLUME);
    music = musicSource->RefAs<eng::AudioSource>();
    sound = scene.CreateObject("soundGo", &GameObject())->AddComponent<eng::AudioSource>()->RefAs<eng::AudioSource>();
    // The stored switches are applied here, before Start plays anything, so music that is switched
    // off is muted from the beginning.
    ApplySettings();
}

void SoundMgr::Start() {
    PlayMusic(MUSIC);
    SoundCueMgr::Instance().Init();
}

std::shared_ptr<const eng::AudioClip> SoundMgr::Clip(const std::string& name) {
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    auto clip = LocalAssetMgr::Instance().Load_Music(name);
    clips.emplace(name, clip);
    return clip;
}

void SoundMgr::PlayMusic(const std::string& name) {
    // Until MakePlayers has run the reference holds no player, and the request is dropped.
    eng::AudioSource* player = music.Get();
    if (!player) return;
    player->clip = Clip(name);
    player->Play();
}

void SoundMgr::PlaySound(const std::string& name, float volumeScale) {
    // Counted ahead of the player lookup, so the tally grows even when there is no player to use.
    ++playCounts[name];
    if (eng::AudioSource* player = sound.Get()) player->PlayOneShot(Clip(name), volumeScale);
}

int SoundMgr::PlayCount(const std::string& name) const {
    const auto it = playCounts.find(name);
    return it == playCounts.end() ? 0 : it->second;
}

void SoundMgr::ApplySettings() {
    const SettingsMgr& settings = SettingsMgr::Instance();
    if (eng::AudioSource* player = music.Get()) player->SetMute(!settings.OpenMusic());
    if (eng::AudioSource* player = sound.Get()) player->SetMute(!settings.OpenSound());
}
