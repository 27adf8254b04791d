// The game's sound in a headless run: the music loop and the effects on SoundMgr's two
// players, each farm moment's cue from its bus message, and the music and sound switches.
#include "core/asset/PlayFxProxy.h"
#include "core/bus/Send.h"
#include "core/launch/SoundCueMgr.h"
#include "core/launch/SoundMgr.h"
#include "core/meta/SettingsMgr.h"
#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"
#include "farm/PlaneMgr.h"
#include "platform/audio/AudioOutput.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "player/PlayerMgr.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using shippedgame::FRAME;

class SoundCues : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shippedgame::UseShippedContent()); }
    void StartGame(int gold = 0) {
        LocalSave::SetInt(CurrencyMgr::GOLD, gold);
        ASSERT_TRUE(shippedgame::StartGame(engine));
        ASSERT_TRUE(SoundMgr::HasInstance());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    static int Count(const char* cue) { return SoundMgr::Instance().PlayCount(cue); }
    // Every cue's count now.
    static std::map<std::string, int> Counts() {
        std::map<std::string, int> counts;
        for (const char* cue : {"scatter", "feed", "fish_box", "box_pop", "coin_pay", "coin_count", "unlock", "merge"})
            counts[cue] = Count(cue);
        return counts;
    }

    eng::Engine engine;
    eng::LogCapture log;
};

TEST_F(SoundCues, TheMusicLoopsOnMusicBgAndEffectsGoToSoundGo) {
    StartGame();
    SoundMgr& sound = SoundMgr::Instance();
    ASSERT_TRUE(sound.MusicPlayer() && sound.SoundPlayer());
    EXPECT_EQ(sound.MusicPlayer()->GameObject().Name(), "musicBg");
    EXPECT_EQ(sound.SoundPlayer()->GameObject().Name(), "soundGo");
    ASSERT_TRUE(sound.MusicPlayer()->clip);
    EXPECT_EQ(sound.MusicPlayer()->clip->name, "Sound/bgm");
    EXPECT_TRUE(sound.MusicPlayer()->loop);
    EXPECT_TRUE(sound.MusicPlayer()->IsPlaying());
    EXPECT_EQ(engine.FindService<eng::AudioOutput>(), nullptr) << "a headless run opens no sound device";
    sound.PlaySound("unlock");
    EXPECT_EQ(sound.SoundPlayer()->OneShotCount(), 1u);
    sound.PlaySound("no_such_sound");
    EXPECT_TRUE(log.Contains("Failed Load_Music from Sound/no_such_sound"));
    for (const auto& line : log.Lines()) {
        if (line.text.find("no_such_sound") == std::string::npos) {
            EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
        }
    }
}

TEST_F(SoundCues, EachFarmMomentPlaysItsCue) {
    StartGame();
    eng::SceneObject* marker = PlaneMgr::Instance().goldItemViewArray[2][2]->ItemGO();
    const std::shared_ptr<FishpondView> pond = PlaneMgr::Instance().GetFishpondView(2, 0);
    ASSERT_TRUE(pond);
    struct Case {
        SendType type;
        Payload payload;
        std::map<std::string, int> more;  // cues that play once more
    };
    const Case cases[] = {
        {SendType::AddFish, {pond}, {{"scatter", 1}}},
        {SendType::FeedFish, {pond}, {{"feed", 1}}},
        // The first fish into an empty bag lands and starts a box, which pops onto the back.
        {SendType::FishIntoBox, {"fish1(Clone)"}, {{"fish_box", 1}, {"box_pop", 1}}},
        {SendType::FishIntoBox, {"fish1(Clone)"}, {{"fish_box", 1}}},  // into the same box
        {SendType::ChangeNumUI, {1}, {}},                               // the same count again
        {SendType::ChangeNumUI, {3}, {{"box_pop", 1}}},
        {SendType::ChangeNumUI, {0}, {}},                // boxes sold: nothing pops
        {SendType::UnLockPlane, {marker, 1}, {}},        // a coin into a marker still shown
    };
    for (const Case& c : cases) {
        std::map<std::string, int> expected = Counts();
        for (const auto& [cue, n] : c.more) expected[cue] += n;
        Send::SendMsg(c.type, c.payload);
        EXPECT_EQ(Counts(), expected) << EnumName(c.type);
        Frames(6);
    }
}

TEST_F(SoundCues, CoinTicksComeAtLeastAFewHundredthsApart) {
    StartGame(100);
    CurrencyMgr& purse = CurrencyMgr::Instance();
    const int paidBefore = Count("coin_pay");
    // Fifty coins a second are paid in; a tick goes with the first and then every 0.06 s.
    for (int coin = 0; coin < 25; ++coin) {
        purse.SetGold(purse.Gold() - 1);
        engine.Step(eng::Time::FIXED_DELTA_TIME);
    }
    EXPECT_EQ(Count("coin_pay") - paidBefore, 9);  // 0.5 s: at 0, 0.06, 0.12 ... 0.48
    // Coins counted in after a sale tick the same way, with the other sound.
    const int countedBefore = Count("coin_count");
    for (int coin = 0; coin < 6; ++coin) {
        purse.SetGold(purse.Gold() + 1);
        engine.Step(FRAME);
    }
    EXPECT_EQ(Count("coin_count") - countedBefore, 2);  // 0.1 s at 60 frames a second
    purse.SetGold(purse.Gold());                         // no change, no coin
    EXPECT_EQ(Count("coin_count") - countedBefore, 2);
}

TEST_F(SoundCues, PayingOffAMarkerPlaysTheUnlockOnceAndAMergeItsOwnCue) {
    StartGame(40);
    eng::SceneObject* player = PlayerMgr::Instance().ItemView()->ItemGO.Get();
    // On floor tile 2-1 facing north: the reach probe lies on the marker of cell 2-2 (40 gold).
    player->SetPositionAndRotation(eng::Vec3(-6, 0, -9.5f), eng::QuatFromEuler(eng::Vec3(0)));
    for (int i = 0; i < 120; ++i) engine.Step(eng::Time::FIXED_DELTA_TIME);
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0);
    EXPECT_TRUE(PlaneMgr::Instance().itemViewArray[2][2]->ItemGO()->ActiveSelf());
    EXPECT_EQ(Count("unlock"), 1);
    EXPECT_GT(Count("coin_pay"), 10);

    // The merge's burst carries its sound, each time it plays.
    PlayFxProxy::Instance().PlayFx("FX_LevelUp", eng::Vec3(0), 0.5f);
    EXPECT_EQ(Count("merge"), 1);
    for (int i = 0; i < 60; ++i) engine.Step(FRAME);
    PlayFxProxy::Instance().PlayFx("FX_LevelUp", eng::Vec3(0), 0.5f);
    EXPECT_EQ(Count("merge"), 2);
}

TEST_F(SoundCues, TheSwitchesMuteTheirPlayerAtOnceAndAreStored) {
    StartGame();
    SoundMgr& sound = SoundMgr::Instance();
    eng::AudioSource* music = sound.MusicPlayer();
    eng::AudioSource* effects = sound.SoundPlayer();
    EXPECT_FALSE(music->Mute());
    EXPECT_FALSE(effects->Mute());

    SettingsMgr::Instance().SetOpenSound(false);
    EXPECT_TRUE(effects->Mute());
    EXPECT_FALSE(music->Mute());
    EXPECT_FALSE(LocalSave::GetBool("OpenSound", true));
    const auto shots = effects->OneShotCount();
    Send::SendMsg(SendType::FishIntoBox, {"fish1(Clone)"});
    EXPECT_EQ(Count("fish_box"), 1);                // the moment came
    EXPECT_EQ(effects->OneShotCount(), shots);      // and nothing sounded

    SettingsMgr::Instance().SetOpenMusic(false);
    EXPECT_TRUE(music->Mute());
    EXPECT_TRUE(music->IsPlaying());  // muted, not stopped: it comes back where it is
    EXPECT_FALSE(LocalSave::GetBool("OpenMusic", true));

    SettingsMgr::Instance().SetOpenSound(true);
    SettingsMgr::Instance().SetOpenMusic(true);
    EXPECT_FALSE(effects->Mute());
    EXPECT_FALSE(music->Mute());
    Send::SendMsg(SendType::FishIntoBox, {"fish1(Clone)"});
    EXPECT_EQ(effects->OneShotCount(), shots + 1);
}

TEST_F(SoundCues, StoredSwitchesHoldFromTheStart) {
    LocalSave::SetBool("OpenMusic", false);
    LocalSave::SetBool("OpenSound", false);
    StartGame();
    EXPECT_TRUE(SoundMgr::Instance().MusicPlayer()->Mute());
    EXPECT_TRUE(SoundMgr::Instance().SoundPlayer()->Mute());
}

}  // namespace
