#pragma once
// The voices that are playing, mixed into one mono stream: each voice is a clip at a volume,
// once or looping. A finished voice is dropped on the next change made from the game.
// Not thread-safe by itself: AudioOutput locks the device around every call.
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class AudioMixer {
public:
    using VoiceId = std::uint64_t;

    // 0 when there is nothing to play.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(VoiceId id);
    void SetVolume(VoiceId id, float volume);
    bool IsPlaying(VoiceId id) const;
    std::size_t VoiceCount() const;

    // Adds the next `frames` samples of every voice into `out` (which it clears first),
    // clamped to -1..1.
    void Mix(float* out, std::size_t frames);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        std::size_t position = 0;
        float volume = 1;
        bool loop = false;
        bool done = false;
    };
    void DropFinished();
    Voice* Find(VoiceId id);

    std::vector<Voice> voices;
    VoiceId nextId = 1;
};

}  // namespace eng
