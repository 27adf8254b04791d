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

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Checks the sound path from file to device, with short hand-made clips where exact samples
// matter. Clip wraps samples in a shared clip and Mixed takes one block from a mixer, so the
// expected values can be worked out by hand. Play on the mixer and on the output gives a voice
// number for later calls, where 0 means that nothing was started. The environment variable for
// SDL's driver picks a failing or a dummy device and must be set before Open.
std::shared_ptr<const eng::AudioClip> Clip(std::vector<float> samples) {
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = "test";
    clip->samples = std::move(samples);
    return clip;
}

std::vector<float> Mixed(eng::AudioMixer& mixer, std::size_t frames) {
    // 99 lies outside the clamped range, so a sample that the mixer left unwritten, or only added
    // to, shows up in the comparison.
    std::vector<float> out(frames, 99.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(AudioClip, TheShippedSoundsDecodeToMonoAtTheMixersRate) {
    eng::Engine engine;  // the content root and its clips are the engine's
    eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
    eng::LogCapture log;
    for (const char* name : {"bgm", "scatter", "feed", "fish_box", "box_pop", "coin_pay", "coin_count", "unlock", "merge", "tap",
                             "toggle", "window_open", "step", "leap", "grow", "boat_out", "boat_in", "sale"}) {
        const auto clip = eng::AudioClip::Load(std::string("Sound/") + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->Seconds(), 0.05) << name;
        if (name != std::string("bgm")) {
            EXPECT_LT(clip->Seconds(), 1.7) << name;
        }
        float peak = 0;
        for (float v : clip->samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.2f) << name;
        EXPECT_LE(peak, 1.0f) << name;
    }
    // The music is more than a minute long (on file as ADPCM at 22050 Hz).
    EXPECT_GE(eng::AudioClip::Load("Sound/bgm")->Seconds(), 60.0);
    EXPECT_EQ(eng::AudioClip::Load("Sound/bgm"), eng::AudioClip::Load("Sound/bgm"));  // read once
    EXPECT_EQ(log.IndexOf("[E]"), eng::LogCapture::npos);
}

TEST(AudioClip, TheMusicDoesNotRepeatWithinAMinute) {
    eng::Engine engine;  // the content root and its clips are the engine's
    eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
    const auto music = eng::AudioClip::Load("Sound/bgm");
    ASSERT_NE(music, nullptr);
    const std::vector<float>& x = music->samples;
    // Every four seconds, how close the next four seconds come to any four seconds that start
    // a whole number of bars (2 s) later: a piece that loops every few seconds matches itself
    // almost exactly (1), one whose tune goes on does not.
    const std::size_t rate = eng::AudioClip::SAMPLE_RATE, window = 4 * rate, bar = 2 * rate;
    double closest = 0;
    for (std::size_t a = 0; a + window <= x.size(); a += window)
        for (std::size_t b = a + bar; b + window <= x.size(); b += bar) {
            double ab = 0, aa = 0, bb = 0;
            for (std::size_t i = 0; i < window; i += 4) {
                ab += x[a + i] * x[b + i];
                aa += x[a + i] * x[a + i];
                bb += x[b + i] * x[b + i];
            }
            closest = std::max(closest, ab / std::sqrt(aa * bb + 1e-12));
        }
    EXPECT_LT(closest, 0.8);
    std::cout << "closest match of four seconds of the music to a later four: " << closest << "\n";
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

    // Loud voices together are held at the limit instead of clipping.
    mixer.Play(Clip({0.9f}), 1, false);
    mixer.Play(Clip({0.9f}), 1, false);
    EXPECT_NEAR(Mixed(mixer, 1)[0], 0.95f, 1e-6f);
    EXPECT_EQ(mixer.Play(nullptr, 1, false), 0u);
    EXPECT_EQ(mixer.Play(Clip({}), 1, false), 0u);
}

TEST(AudioMixer, ThePileOfTenLoudVoicesIsHeldUnderTheLimitAndTheGainComesBack) {
    eng::AudioMixer mixer;
    // A tenth of a second of a full-scale tone, ten times at once: the sum reaches 10.
    std::vector<float> tone(eng::AudioClip::SAMPLE_RATE / 10);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = std::sin(static_cast<float>(i) * 0.07f);
    for (int i = 0; i < 10; ++i) mixer.Play(Clip(tone), 1, false);
    const std::vector<float> loud = Mixed(mixer, tone.size());
    float peak = 0;
    for (float v : loud) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 0.95f + 1e-6f);
    EXPECT_GT(peak, 0.9f) << "held back, not silenced";
    // Once the pile has gone, a quiet voice comes through as it is within a few tenths of a
    // second (80 ms to come most of the way back).
    Mixed(mixer, eng::AudioClip::SAMPLE_RATE / 2);
    mixer.Play(Clip(std::vector<float>(8, 0.3f)), 1, false);
    EXPECT_NEAR(Mixed(mixer, 8)[7], 0.3f, 0.01f);
    EXPECT_NEAR(mixer.LimiterGain(), 1.0f, 0.02f);
    // The mixer says what it played.
    EXPECT_EQ(mixer.StartedCount("test"), 11u);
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
    // An output that did not open takes the call and starts nothing, so a caller need not check
    // for a device first.
    EXPECT_EQ(output.Play(Clip({0.5f}), 1, false), 0u);
}

TEST(AudioOutput, ADeviceOpensAndTakesVoices) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::Engine engine;
    eng::AudioOutput& output = engine.Service<eng::AudioOutput>();
    ASSERT_TRUE(output.Open());
    EXPECT_EQ(eng::AudioOutput::Current(), &output);
    // 44100 samples are one second at the mixer's rate. The loop keeps the voice from running out
    // while the device draws samples, so the check after Stop shows the effect of Stop alone.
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
    // With no output there is no voice to ask, so this is the source's own record of having been
    // started.
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());

    source->PlayOneShot(Clip({0.3f}));
    // Null is not counted, so the two calls leave one.
    source->PlayOneShot(nullptr);
    EXPECT_EQ(source->OneShotCount(), 1u);
    source->SetMute(true);
    source->PlayOneShot(Clip({0.3f}));
    EXPECT_EQ(source->OneShotCount(), 1u);  // a muted player starts none
    EXPECT_EQ(eng::Engine::Get().FindService<eng::AudioOutput>(), nullptr);  // and needs no device
}
