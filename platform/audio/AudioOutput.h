#pragma once
// The sound device of a windowed run: an SDL2 audio device that plays the mixer's voices.
// An engine service that exists only once something opens it, so a headless run never
// touches an audio device. A machine without one runs silently, with one warning line.
#include "platform/audio/AudioMixer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The output of the running engine when it has been opened, else nullptr.
    static AudioOutput* Current();

    // Opens the default device; false (with one warning line, and no second try) when there
    // is none.
    bool Open();
    // Opens the output without a device: the mixer plays only for whoever pulls its samples
    // (Pull). For recording the game's sound, and for tests that listen to it.
    void OpenWithoutDevice();
    bool IsOpen() const { return device != 0 || deviceless; }
    void Close();

    // Without a device: mixes the next `frames` samples into `out`. Nothing with a device,
    // which pulls them itself.
    void Pull(float* out, std::size_t frames);
    // The clips playing now, and the voices of one started so far (see AudioMixer).
    std::vector<std::string> PlayingClips() const;
    std::uint64_t StartedCount(const std::string& clip) const;

    AudioMixer::VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(AudioMixer::VoiceId id);
    void SetVolume(AudioMixer::VoiceId id, float volume);
    bool IsPlaying(AudioMixer::VoiceId id) const;

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    AudioMixer mixer;
    std::uint32_t device = 0;  // SDL_AudioDeviceID
    bool triedAndFailed = false;
    bool deviceless = false;
    bool subsystemUp = false;
};

}  // namespace eng
