#pragma once
// A sound decoded into memory: mono float samples at the mixer's rate, from a WAV file of
// the content ("Sound/coin_pay" is content/Sound/coin_pay.wav). Any WAV that SDL reads (PCM,
// float, ADPCM; mono or stereo; any rate) is converted on load. Clips are read once and
// shared.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct AudioClip {
    static constexpr int SAMPLE_RATE = 44100;

    std::string name;  // the resource path it came from
    std::vector<float> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / SAMPLE_RATE; }

    // None when the file is missing (silently: callers say what they wanted it for); a file
    // that is there but does not decode logs an error naming it and the reason.
    static std::shared_ptr<const AudioClip> Load(std::string_view resourcePath);
    static void ClearCache();
};

}  // namespace eng
