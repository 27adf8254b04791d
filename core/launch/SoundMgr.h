#pragma once
// Sound player of the meta-progression services: background music and one-shot sounds, each
// on a child object with its own audio player.
#include "core/SingletonMonoBehavior.h"
#include "platform/scene/AudioSource.h"

class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
public:
    eng::AudioSource* MusicPlayer() const { return music.Get(); }
    eng::AudioSource* SoundPlayer() const { return sound.Get(); }

protected:
    void Start() override;

private:
    eng::Ref<eng::AudioSource> music;
    eng::Ref<eng::AudioSource> sound;
};
