#pragma once
// The voices that are playing, mixed into one mono stream: each voice is a clip at a volume,
// once or looping. A finished voice is dropped on the next change made from the game. The
// sum goes through a peak limiter, so however many voices pile up the stream never clips:
// the gain drops at once to keep the loudest sample at LIMIT and comes back over about
// RELEASE_SECONDS once the pile is gone.
// Not thread-safe by itself: AudioOutput locks the device around every call.
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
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

    static constexpr float LIMIT = 0.95f;
    static constexpr float RELEASE_SECONDS = 0.08f;

    // Adds the next `frames` samples of every voice into `out` (which it clears first), then
    // limits the sum to LIMIT.
    void Mix(float* out, std::size_t frames);
    // The gain the limiter applies now (1 when nothing is too loud).
    float LimiterGain() const { return gain; }
    // The clips of the voices playing now, by their resource path, in the order they started.
    std::vector<std::string> PlayingClips() const;
    // Voices of the clip at that resource path started so far.
    std::uint64_t StartedCount(const std::string& clip) const;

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
    float gain = 1.0f;
    std::map<std::string, std::uint64_t, std::less<>> started;
};

}  // namespace eng
