#include "core/launch/SoundMgr.h"

void SoundMgr::Start() {
    eng::Scene& scene = GameObject().GetScene();
    auto* musicGo = scene.CreateObject("musicBg", &GameObject());
    auto* musicSource = musicGo->AddComponent<eng::AudioSource>();
    musicSource->loop = true;
    music = musicSource->RefAs<eng::AudioSource>();
    auto* soundGo = scene.CreateObject("soundGo", &GameObject());
    sound = soundGo->AddComponent<eng::AudioSource>()->RefAs<eng::AudioSource>();
}
