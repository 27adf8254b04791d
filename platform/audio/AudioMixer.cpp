/*
 * Keeps a list of voices and sums them into one buffer under a limiter. Play appends a voice and
 * hands out the id through which Stop and SetVolume reach it later. Mix advances the voices and
 * only marks those that end; they are erased on the next Play or Stop, so lookups and counts in
 * between skip voices marked done.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

void AudioMixer::DropFinished() {
    std::erase_if(voices, [](const Voice& v) { return v.done; });
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    for (Voice& v : voices)
        if (v.id == id && !v.done) return &v;
    return nullptr;
}

AudioMixer::VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    DropFinished();
    // Mix relies on this check: it dereferences the clip and, when looping, reads sample 0
    // straight after wrapping.
    if (!clip || clip->samples.empty()) return 0;
    const VoiceId id = nextId++;
    ++started[clip->name];
    voices.push_back({id, std::move(clip), 0, std::max(0.0f, volume), loop, false});
    return id;
}

void AudioMixer::Stop(VoiceId id) {
    if (Voice* v = Find(id)) v->done = true;
    DropFinished();
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
    if (Voice* v = Find(id)) v->volume = std::max(0.0f, volume);
}

bool AudioMixer::IsPlaying(VoiceId id) const {
    return std::any_of(voices.begin(), voices.end(), [id](const Voice& v) { return v.id == id && !v.done; });
}

std::size_t AudioMixer::VoiceCount() const {
    return static_cast<std::size_t>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.done; }));
}

void AudioMixer::Mix(float* out, std::size_t frames) {
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices) {
        if (v.done) continue;
        const std::vector<float>& samples = v.clip->samples;
        for (std::size_t i = 0; i < frames; ++i) {
            if (v.position >= samples.size()) {
                // The end is noticed only when another sample is wanted, so a clip that finishes
                // exactly with the buffer still counts as playing until the next Mix.
                if (!v.loop) {
                    v.done = true;
                    break;
                }
                v.position = 0;
            }
            out[i] += samples[v.position++] * v.volume;
        }
    }
    // Back towards full gain by this share of the way every sample.
    const float release = 1.0f - std::exp(-1.0f / (RELEASE_SECONDS * static_cast<float>(AudioClip::SAMPLE_RATE)));
    for (std::size_t i = 0; i < frames; ++i) {
        const float level = std::abs(out[i]);
        // At gain 1 a level of 1.9 gives 0.95 / 1.9 = 0.5, and that same sample leaves at 0.95.
        // The gain outlives the call, so recovery carries on across buffers.
        if (level * gain > LIMIT) gain = LIMIT / level;
        out[i] *= gain;
        gain += (1.0f - gain) * release;
    }
}

std::uint64_t AudioMixer::StartedCount(const std::string& clip) const {
    const auto it = started.find(clip);
    return it == started.end() ? 0 : it->second;
}

std::vector<std::string> AudioMixer::PlayingClips() const {
    std::vector<std::string> names;
    for (const Voice& v : voices)
        if (!v.done) names.push_back(v.clip->name);
    return names;
}

}  // namespace eng
