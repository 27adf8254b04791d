// What the game sounds like, read back from the mixer of a sound output without a device:
// every action's cue starts a voice of its clip at the moment of its event (a tap, a switch,
// a window opening, a foot coming down, a fish leaping out of the water or jumping to grow,
// the boat leaving and coming back, a sale paying out), and the mix never clips however many
// landings pile up. The game is played as a person would, through the scenario driver.
#include "core/bus/Send.h"
#include "core/launch/SoundCueMgr.h"
#include "core/launch/SoundMgr.h"
#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/BagData.h"
#include "fish/BagMgr.h"
#include "fish/BoatCtrl.h"
#include "fish/FishItemView.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioOutput.h"
#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "player/PlayerMgr.h"
#include "tests/support/DrivenGame.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using shippedgame::FRAME;

class FeelSound : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shippedgame::UseShippedContent());
        eng::SettingsStore::Main().DeleteAll();
        output = &engine.Service<eng::AudioOutput>();
        output->OpenWithoutDevice();
    }
    void StartGame(const std::map<std::string, int>& store = {}) {
        for (const auto& [key, value] : store) LocalSave::SetInt(key, value);
        ASSERT_TRUE(shippedgame::StartGame(engine));
        ASSERT_TRUE(SoundMgr::HasInstance());
    }
    // The voices of `cue` the mixer started since the last look.
    int Started(const std::string& cue) {
        const std::string clip = "Sound/" + cue;
        const auto now = static_cast<int>(output->StartedCount(clip));
        const int more = now - counted[clip];
        counted[clip] = now;
        return more;
    }
    // Plays `script` through the scenario driver a frame at a time; after each frame
    // `perFrame` runs (it may look at what started).
    void Play(const std::string& script, const std::function<void()>& perFrame = {}) {
        ASSERT_TRUE(drivengame::Play(engine, script, FRAME, perFrame));
    }
    // Fish of the first pond in `state` whose body is above the water.
    static std::vector<const FishItemView*> AboveWater(FishState state) {
        std::vector<const FishItemView*> above;
        for (const auto& point : PlaneMgr::Instance().fishpondItemViewArray[2][0]->PointItemList())
            for (const auto& fish : point->fishItemList)
                if (fish->State == state && fish->ItemGO() && fish->ItemGO()->Position().y > SoundCueMgr::SURFACE_Y)
                    above.push_back(fish.get());
        return above;
    }
    // Whether one in `now` was not in `before`: a fish has left the water since.
    static bool OneLeft(const std::vector<const FishItemView*>& before, const std::vector<const FishItemView*>& now) {
        return std::any_of(now.begin(), now.end(),
                           [&](const FishItemView* f) { return std::find(before.begin(), before.end(), f) == before.end(); });
    }

    eng::Engine engine;
    eng::LogCapture log;
    eng::AudioOutput* output = nullptr;
    std::map<std::string, int> counted;
};

TEST_F(FeelSound, TapsSwitchesAndAnOpeningWindowAreHeard) {
    StartGame();
    Play("frames 30\n");
    EXPECT_EQ(Started("tap"), 0);
    Play("tap Win_BattleWindow/Root/btnSetting\n");
    EXPECT_EQ(Started("tap"), 1);
    EXPECT_EQ(Started("window_open"), 1);
    Play("wait 0.5\ntap Win_SettingWindow/Root/music/btnToggle\n");
    EXPECT_EQ(Started("toggle"), 1) << "the music goes off";
    EXPECT_EQ(Started("tap"), 0);
    Play("tap Win_SettingWindow/Root/sound/btnToggle\n");
    EXPECT_EQ(Started("toggle"), 0) << "the sound goes off, and with it this click";
    Play("tap Win_SettingWindow/Root/sound/btnToggle\n");
    EXPECT_EQ(Started("toggle"), 1) << "heard as the sound comes back";
    Play("tap Win_SettingWindow/Root/btnClose\n");
    EXPECT_EQ(Started("tap"), 1);
    EXPECT_EQ(Started("window_open"), 0) << "closing is not opening";
}

TEST_F(FeelSound, EachFootComesDownWithASound) {
    StartGame();
    Play("frames 2\n");
    Started("step");
    // From the beach up the path: a walk of some seconds at full speed; the walk cycle is
    // 0.6 s long at that speed with a foot down twice in it.
    int steps = 0, framesWalking = 0;
    Play("walk 2.5 -14\n", [&] {
        const eng::Animator* anim = PlayerMgr::Instance().ItemView()->anim.Get();
        const bool walking = anim && anim->CurrentClip() == "Walk";
        const int now = Started("step");
        if (now) {
            EXPECT_TRUE(walking) << "a step while not walking";
        }
        steps += now;
        framesWalking += walking;
    });
    const float cycles = framesWalking * FRAME / 0.6f;
    EXPECT_GT(framesWalking, 60);
    EXPECT_NEAR(steps, 2 * cycles, 2.5f);
    Play("wait 1\n");
    EXPECT_EQ(Started("step"), 0) << "standing still";
}

TEST_F(FeelSound, FishLeapingOutToTheNetAndJumpingToGrowAreHeard) {
    StartGame();
    Play("frames 2\nwalk -6 -20\nwait 0.3\ntap Win_BattleWindow/Root/yumiao\nwait 5.5\n");
    Started("grow");
    Started("leap");
    // Fed, each fish jumps out of the water once to grow: each sound comes as one leaves it.
    // (A jump is a tween, which moves the fish after the frame's sounds: it may be heard the
    // frame after it breaks the water.)
    int grows = 0, caught = 0;
    std::vector<const FishItemView*> twoAgo, oneAgo;
    const auto watch = [&](FishState state, const char* cue, int& count) {
        return [&, state, cue] {
            const auto above = AboveWater(state);
            const int now = Started(cue);
            if (now) {
                EXPECT_TRUE(OneLeft(twoAgo, above)) << cue << " with no fish leaving the water";
            }
            count += now;
            twoAgo = oneAgo;
            oneAgo = above;
        };
    };
    Play("tap Win_BattleWindow/Root/toushi\nwait 4.5\n", watch(FishState::BigUp, "grow", grows));
    EXPECT_GE(grows, 1);
    EXPECT_LE(grows, 6);
    EXPECT_EQ(Started("leap"), 0) << "nothing caught yet";
    // Caught, every fish leaps out one after another: one sound each, as it breaks the water.
    twoAgo.clear();
    oneAgo.clear();
    Play("tap Win_BattleWindow/Root/shouhuo\nwait 2.5\n", watch(FishState::FlyToBag, "leap", caught));
    EXPECT_EQ(caught, 6) << "a small pond holds six";
    EXPECT_EQ(BagMgr::Instance().FishBagData()->FishNum(1), 6);
}

TEST_F(FeelSound, TheBoatSoundsItsHornLeavingAndComingBack) {
    StartGame({{"Fish3", 25}, {"BoxIndex", 3}, {"CurBoxFish", 5}});
    Play("frames 2\n");
    Started("boat_out");
    Started("boat_in");
    std::vector<std::pair<std::string, BoatState>> heard;
    Play("walk 36 -27.5\nwalk 40.5 -28\nwait 14\n", [&] {
        for (const char* cue : {"boat_out", "boat_in"})
            for (int n = Started(cue); n > 0; --n) heard.emplace_back(cue, BoatCtrl::Instance().State());
    });
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(std::string("boat_out"), BoatState::SailingOut));
    EXPECT_EQ(heard[1], std::make_pair(std::string("boat_in"), BoatState::AtBerth));
}

TEST_F(FeelSound, ASaleChimesAsItStartsPayingIntoThePurse) {
    StartGame({{"Fish1", 20}, {"BoxIndex", 2}, {"CurBoxFish", 0}});
    Play("frames 2\n");
    Started("sale");
    int chimes = 0;
    int goldAtChime = -1;
    Play("walk -2.5 -28\nwait 3\n", [&] {
        if (Started("sale")) {
            ++chimes;
            goldAtChime = CurrencyMgr::Instance().Gold();
        }
    });
    EXPECT_EQ(chimes, 1);
    EXPECT_GE(goldAtChime, 0);
    EXPECT_LE(goldAtChime, 2) << "heard as the first coins come in";
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 100);
}

TEST_F(FeelSound, TenLandingsAtOnceOverTheMusicNeverClip) {
    StartGame();
    Play("frames 2\n");
    // The music plays; ten caught fish land in the same frame, with a new box and coins.
    for (int i = 0; i < 10; ++i) Send::SendMsg(SendType::FishIntoBox, {"fish1(Clone)"});
    SoundMgr::Instance().PlaySound("coin_count");
    EXPECT_EQ(Started("fish_box"), 10);
    std::vector<float> mix(eng::AudioClip::SAMPLE_RATE / 2);
    output->Pull(mix.data(), mix.size());
    float peak = 0;
    for (float v : mix) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 0.98f);
    EXPECT_GT(peak, 0.8f) << "loud, only held back";
    std::cout << "mix peak with ten landings: " << peak << "\n";
}

}  // namespace
