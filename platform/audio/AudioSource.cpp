/*
 * Keeps the wanted state of a player and forwards it to the open output, if there is one. The main
 * clip has one voice id, while one-shots have a list of their own. Each call asks for the current
 * output again, so no pointer to it is kept.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioOutput.h"

#include <algorithm>

namespace eng {

void AudioSource::SetVolume(float value) {
    volume = std::max(0.0f, value);
    if (AudioOutput* output = AudioOutput::Current()) output->SetVolume(voice, Audible());
}

void AudioSource::SetMute(bool on) {
    mute = on;
    AudioOutput* output = AudioOutput::Current();
    if (!output) return;
    output->SetVolume(voice, Audible());
    if (mute) {
        for (AudioMixer::VoiceId id : oneShotVoices) output->Stop(id);
        oneShotVoices.clear();
    }
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    playing = true;
    if (AudioOutput* output = AudioOutput::Current()) voice = output->Play(clip, Audible(), loop);
}

void AudioSource::Stop() {
    playing = false;
    if (AudioOutput* output = AudioOutput::Current()) output->Stop(voice);
    voice = 0;
}

bool AudioSource::IsPlaying() const {
    if (!playing) return false;
    const AudioOutput* output = AudioOutput::Current();
    // Without an output or a voice nothing can report the end of the clip, so it counts as playing
    // until Stop.
    return !output || voice == 0 || output->IsPlaying(voice);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot || mute) return;
    // Counted before the output is looked up, so silent runs count too.
    ++oneShots;
    AudioOutput* output = AudioOutput::Current();
    if (!output) return;
    // Forgets ids that have played out, which keeps the list from growing with each shot.
    std::erase_if(oneShotVoices, [output](AudioMixer::VoiceId id) { return !output->IsPlaying(id); });
    if (const AudioMixer::VoiceId id = output->Play(std::move(oneShot), Audible(volumeScale), false))
        oneShotVoices.push_back(id);
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioOutput* output = AudioOutput::Current())
        for (AudioMixer::VoiceId id : oneShotVoices) output->Stop(id);
    oneShotVoices.clear();
}

}  // namespace eng
