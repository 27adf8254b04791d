#include "platform/audio/AudioOutput.h"

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"

#include <SDL.h>

namespace eng {

namespace {
constexpr int DEVICE_BUFFER_FRAMES = 1024;  // 23 ms at 44.1 kHz

// Holds the device's lock for a scope, so the mixer is never read and changed at once.
class DeviceLock {
public:
    explicit DeviceLock(std::uint32_t id) : device(id) {
        if (device) SDL_LockAudioDevice(device);
    }
    ~DeviceLock() {
        if (device) SDL_UnlockAudioDevice(device);
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    std::uint32_t device;
};
// ALSA prints its own lines on stderr when it finds no sound card; a machine without one
// should show only our warning. The library is looked up the way SDL loads it, so nothing
// links against it, and its printing is turned off before SDL tries the device.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = SDL_LoadObject("libasound.so.2");
    if (!alsa) return;  // kept loaded: the library holds on to the handler
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
}
}  // namespace

AudioOutput::~AudioOutput() { Close(); }

AudioOutput* AudioOutput::Current() {
    if (!Engine::Exists()) return nullptr;
    AudioOutput* output = Engine::Get().FindService<AudioOutput>();
    return output && output->IsOpen() ? output : nullptr;
}

bool AudioOutput::Open() {
    if (device) return true;
    if (triedAndFailed) return false;
    const auto fail = [this](const char* step) {
        Log::Warning(std::string("No audio device (") + step + ": " + SDL_GetError() + "): the game plays without sound");
        triedAndFailed = true;
        return false;
    };
    QuietenAlsa();
    if (!subsystemUp) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail("audio");
        subsystemUp = true;
    }
    SDL_AudioSpec want{};
    want.freq = AudioClip::SAMPLE_RATE;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = DEVICE_BUFFER_FRAMES;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec got{};
    // SDL converts the mono float stream to whatever the device takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!device) return fail("device");
    SDL_PauseAudioDevice(device, 0);
    Log::Info(std::string("Audio: ") + SDL_GetCurrentAudioDriver() + " at " + std::to_string(got.freq) + " Hz");
    return true;
}

void AudioOutput::OpenWithoutDevice() {
    if (!device) deviceless = true;
}

void AudioOutput::Pull(float* out, std::size_t frames) {
    if (!deviceless) return;
    mixer.Mix(out, frames);
}

std::vector<std::string> AudioOutput::PlayingClips() const {
    DeviceLock lock(device);
    return mixer.PlayingClips();
}

std::uint64_t AudioOutput::StartedCount(const std::string& clip) const {
    DeviceLock lock(device);
    return mixer.StartedCount(clip);
}

void AudioOutput::Close() {
    deviceless = false;
    if (device) SDL_CloseAudioDevice(device);
    device = 0;
    if (subsystemUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp = false;
}

void AudioOutput::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    output->mixer.Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
}

AudioMixer::VoiceId AudioOutput::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!IsOpen()) return 0;
    DeviceLock lock(device);
    return mixer.Play(std::move(clip), volume, loop);
}

void AudioOutput::Stop(AudioMixer::VoiceId id) {
    if (!IsOpen()) return;
    DeviceLock lock(device);
    mixer.Stop(id);
}

void AudioOutput::SetVolume(AudioMixer::VoiceId id, float volume) {
    if (!IsOpen()) return;
    DeviceLock lock(device);
    mixer.SetVolume(id, volume);
}

bool AudioOutput::IsPlaying(AudioMixer::VoiceId id) const {
    if (!IsOpen()) return false;
    DeviceLock lock(device);
    return mixer.IsPlaying(id);
}

}  // namespace eng
