// Clips from the content, the mixer that adds the voices up, the device that is opened only
// by a windowed run (and fails softly without one), and the audio player component.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::shared_ptr<const eng::AudioClip> Clip(std::vector<float> samples) {
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = "test";
    clip->samples = std::move(samples);
    return clip;
}

std::vector<float> Mixed(eng::AudioMixer& mixer, std::size_t frames) {
    std::vector<float> out(frames, 99.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(AudioClip, TheShippedSoundsDecodeToMonoAtTheMixersRate) {
    eng::Engine engine;  // the content root and its clips are the engine's
    eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
    eng::LogCapture log;
    for (const char* name : {"bgm", "scatter", "feed", "fish_box", "box_pop", "coin_pay", "coin_count", "unlock", "merge"}) {
        const auto clip = eng::AudioClip::Load(std::string("Sound/") + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Seconds(), 0.05) << name;
        EXPECT_LT(clip->Seconds(), name == std::string("bgm") ? 8.01 : 1.7) << name;
        float peak = 0;
        for (float v : clip->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.2f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    // The music is a loop of eight seconds: 22050 Hz on file, twice as many samples here.
    EXPECT_NEAR(eng::AudioClip::Load("Sound/bgm")->Seconds(), 8.0, 1e-3);
    EXPECT_EQ(eng::AudioClip::Load("Sound/bgm"), eng::AudioClip::Load("Sound/bgm"));  // read once
    EXPECT_EQ(log.IndexOf("[E]"), eng::LogCapture::npos);
}

TEST(AudioClip, AMissingSoundIsNoneAndABrokenOneSaysWhichFile) {
    eng::Engine engine;  // the content root and its clips are the engine's
    const fs::path root = fs::temp_directory_path() / ("audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "Sound");
    std::ofstream(root / "Sound" / "broken.wav") << "RIFF, but not a sound";
    eng::Resources::SetRoot(root);
    eng::LogCapture log;
    EXPECT_EQ(eng::AudioClip::Load("Sound/missing"), nullptr);
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(eng::AudioClip::Load("Sound/broken"), nullptr);
    EXPECT_TRUE(log.Contains("broken.wav does not decode"));
    EXPECT_EQ(eng::AudioClip::Load("../Sound/broken"), nullptr);  // never outside the content
    fs::remove_all(root);
}

TEST(AudioMixer, VoicesAddUpAtTheirVolumesLoopsWrapAndOneShotsEnd) {
    eng::AudioMixer mixer;
    const auto once = mixer.Play(Clip({0.5f, 0.5f, 0.5f}), 0.5f, false);
    const auto looped = mixer.Play(Clip({0.1f, 0.2f}), 1.0f, true);
    ASSERT_NE(once, 0u);
    EXPECT_EQ(mixer.VoiceCount(), 2u);
    const std::vector<float> out = Mixed(mixer, 6);
    const std::vector<float> expected{0.35f, 0.45f, 0.35f, 0.2f, 0.1f, 0.2f};
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
    EXPECT_FALSE(mixer.IsPlaying(once));
    EXPECT_TRUE(mixer.IsPlaying(looped));
    EXPECT_EQ(mixer.VoiceCount(), 1u);

    mixer.SetVolume(looped, 0);
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<float>{0, 0}));
    mixer.Stop(looped);
    EXPECT_EQ(mixer.VoiceCount(), 0u);
    EXPECT_EQ(Mixed(mixer, 2), (std::vector<float>{0, 0}));  // silence, not what was there

    // Loud voices together are clamped instead of wrapping round.
    mixer.Play(Clip({0.9f}), 1, false);
    mixer.Play(Clip({0.9f}), 1, false);
    EXPECT_EQ(Mixed(mixer, 1)[0], 1.0f);
    EXPECT_EQ(mixer.Play(nullptr, 1, false), 0u);
    EXPECT_EQ(mixer.Play(Clip({}), 1, false), 0u);
}

TEST(AudioOutput, WithoutADeviceTheGameRunsSilentlyWithOneWarning) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    eng::Engine engine;
    eng::LogCapture log;
    eng::AudioOutput& output = engine.Service<eng::AudioOutput>();
    EXPECT_FALSE(output.Open());
    EXPECT_FALSE(output.Open());  // not tried again
    std::size_t warnings = 0;
    for (const auto& line : log.Lines())
        if (line.level == eng::LogLevel::Warning && line.text.find("No audio device") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
    EXPECT_EQ(eng::AudioOutput::Current(), nullptr);
    EXPECT_EQ(output.Play(Clip({0.5f}), 1, false), 0u);
}

TEST(AudioOutput, ADeviceOpensAndTakesVoices) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::Engine engine;
    eng::AudioOutput& output = engine.Service<eng::AudioOutput>();
    ASSERT_TRUE(output.Open());
    EXPECT_EQ(eng::AudioOutput::Current(), &output);
    const auto voice = output.Play(Clip(std::vector<float>(44100, 0.1f)), 1, true);
    EXPECT_NE(voice, 0u);
    EXPECT_TRUE(output.IsPlaying(voice));
    output.Stop(voice);
    EXPECT_FALSE(output.IsPlaying(voice));
    output.Close();
    EXPECT_EQ(eng::AudioOutput::Current(), nullptr);
}

TEST(AudioSource, WithoutAnOutputItKeepsTrackOfWhatItWasAskedAndPlaysNothing) {
    eng::Engine engine;
    auto* source = engine.GetScene().CreateObject("player")->AddComponent<eng::AudioSource>();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();  // no clip: nothing to play
    EXPECT_FALSE(source->IsPlaying());
    source->clip = Clip({0.2f});
    source->loop = true;
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    source->PlayOneShot(Clip({0.3f}));
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->OneShotCount(), 1u);
    source->SetMute(true);
    source->PlayOneShot(Clip({0.3f}));
    EXPECT_EQ(source->OneShotCount(), 1u);  // a muted player starts none
    EXPECT_EQ(eng::Engine::Get().FindService<eng::AudioOutput>(), nullptr);  // and needs no device
}
