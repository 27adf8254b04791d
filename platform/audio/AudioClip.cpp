/*
 * Turns a resource path into shared mono float samples. Load asks the engine's cache first; on a
 * miss it locates the WAV, and Decode has SDL read it and convert format, channels and rate in one
 * pass. The outcome goes into the cache, so later calls for that path return the same pointer
 * until ClearCache.
 */
#include "platform/audio/AudioClip.h"

#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"

#include <SDL.h>

#include <cstring>
#include <map>

namespace eng {

namespace {

// The engine's decoded clips.
struct ClipCache {
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
};
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache() { return Engine::Get().Service<ClipCache>().clips; }

// The samples of a WAV file as mono float at the mixer's rate; false with `error` set.
bool Decode(const std::string& file, std::vector<float>& out, std::string& error) {
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &wavFormat, &data, &length)) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_F32SYS, 1, AudioClip::SAMPLE_RATE) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(data);
        return false;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
    // times the input. 16-bit mono already at the mixer's rate doubles: 1000 bytes become 2000.
    std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buffer.data(), data, length);
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = SDL_GetError();
        return false;
    }
    const int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
    out.resize(static_cast<std::size_t>(bytes) / sizeof(float));
    std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
    return true;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view resourcePath) {
    auto& cache = Cache();
    if (auto it = cache.find(resourcePath); it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip;
    if (const auto file = Resources::Locate(resourcePath, {".wav"})) {
        auto decoded = std::make_shared<AudioClip>();
        decoded->name = std::string(resourcePath);
        std::string error;
        if (Decode(file->string(), decoded->samples, error))
            clip = std::move(decoded);
        else
            Log::Error("Sound " + file->string() + " does not decode: " + error);
    }
    // Failures are stored as null too: a broken file logs its error once, and a file added after a
    // miss is not seen before ClearCache.
    cache.emplace(std::string(resourcePath), clip);
    return clip;
}

// Clips still held elsewhere live on through their shared_ptr; the next Load decodes a separate
// copy.
void AudioClip::ClearCache() { Cache().clear(); }

}  // namespace eng
