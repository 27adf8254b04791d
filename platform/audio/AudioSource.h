#pragma once
// An audio player on a scene object: a clip played once or looping at a volume, and one-shot
// clips laid over it. It sounds through the running engine's AudioOutput when one is open;
// without one (headless runs, a machine with no device) it keeps track of what it was asked
// to play and stays silent. A muted player keeps its music going at volume 0 and starts no
// one-shots, so unmuting brings the music back where it is.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;

    float Volume() const { return volume; }
    void SetVolume(float value);
    bool Mute() const { return mute; }
    void SetMute(bool on);

    // Plays `clip` from its start (stopping what it played before).
    void Play();
    void Stop();
    // True from Play until Stop, or until the clip has played out through the output.
    bool IsPlaying() const;
    // Lays the clip over whatever plays, at volume * volumeScale; ignored while muted.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    // One-shots started since the player was made (muted ones are not started).
    std::uint64_t OneShotCount() const { return oneShots; }

protected:
    void OnDisable() override;

private:
    float Audible(float scale = 1.0f) const { return mute ? 0.0f : volume * scale; }

    float volume = 1.0f;
    bool mute = false;
    bool playing = false;
    AudioMixer::VoiceId voice = 0;
    std::vector<AudioMixer::VoiceId> oneShotVoices;
    std::uint64_t oneShots = 0;
};

}  // namespace eng
