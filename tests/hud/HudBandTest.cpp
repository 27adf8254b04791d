// The HUD against the world at the play camera, on its rectangles in screen pixels (the
// shipped game at its 1080 x 1920 reference size): the HUD band across the top holds the gold
// at the left and the four fish counters at the right, with the settings button under the gold;
// the middle of the top stays open for the caught fish, which fly up over the farmer. The box
// counter over a full stack of ten boxes lies below the band and clear of every pill, and no
// caught fish passes under any pill on its way into a stack of four boxes.
#include "core/save/LocalSave.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/BagData.h"
#include "fish/BagMgr.h"
#include "fish/FishItemView.h"
#include "platform/base/Random.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/PixelRect.h"
#include "platform/ui/UiRect.h"
#include "tests/support/DrivenGame.h"
#include "tests/support/ShippedGame.h"
#include "ui/BattleWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using shippedgame::FRAME;

class HudBand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shippedgame::UseShippedContent());
        eng::SettingsStore::Main().DeleteAll();
        eng::Random::Seed(1);  // where the fish swim, and so where they leap from
    }
    void StartGame(const std::map<std::string, int>& store) {
        for (const auto& [key, value] : store) LocalSave::SetInt(key, value);
        ASSERT_TRUE(shippedgame::StartGame(engine));
        ASSERT_TRUE(BattleWindow::Instance());
    }
    eng::PixelRect Rect(const char* path) {
        eng::SceneObject* part = BattleWindow::Instance()->GameObject().Find(path);
        EXPECT_TRUE(part) << path;
        eng::UiRect* rect = part ? part->GetComponent<eng::UiRect>() : nullptr;
        return rect ? rect->ScreenRect() : eng::PixelRect{};
    }
    // The lowest edge of the top row (the gold and the four fish counters), in pixels from the
    // bottom.
    float BandBottom() {
        float bottom = Rect("Root/moneybj").min.y;
        for (const char* path : {"Root/fish1", "Root/fish2", "Root/fish3", "Root/fish4"}) bottom = std::min(bottom, Rect(path).min.y);
        return bottom;
    }
    std::vector<eng::PixelRect> Pills() {
        std::vector<eng::PixelRect> pills;
        for (const char* path : {"Root/moneybj", "Root/btnSetting", "Root/fish1", "Root/fish2", "Root/fish3", "Root/fish4"})
            pills.push_back(Rect(path));
        return pills;
    }
    static bool Overlap(const eng::PixelRect& a, const eng::PixelRect& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    void Play(const std::string& script, const std::function<void()>& perFrame = {}) {
        ASSERT_TRUE(drivengame::Play(engine, script, FRAME, perFrame));
    }

    eng::Engine engine;
};

TEST_F(HudBand, TheBoxCounterOverTenBoxesLiesBelowTheBandAndClearOfTheCounters) {
    StartGame({{"Fish1", 100}, {"BoxIndex", 10}, {"CurBoxFish", 0}});
    eng::SceneObject* counter = BattleWindow::Instance()->GameObject().Find("Root/NumUI");
    ASSERT_TRUE(counter);
    // Standing at the start and walking up onto the farm, the way a full bag is carried.
    int looks = 0;
    float highest = 0;
    Play("frames 3\nwalk 0 -14\nwalk -2 -20\n", [&] {
        ASSERT_TRUE(counter->ActiveInHierarchy());
        const eng::PixelRect box = Rect("Root/NumUI");
        highest = std::max(highest, box.max.y);
        EXPECT_LT(box.max.y, BandBottom()) << "the counter reaches into the HUD band";
        for (const eng::PixelRect& pill : Pills()) EXPECT_FALSE(Overlap(box, pill));
        ++looks;
    });
    EXPECT_GT(looks, 60);
    std::cout << "counter top at most " << 1920 - highest << " px from the top; band bottom " << 1920 - BandBottom() << "\n";
}

// Each bank of the first pond: south, north, west and east (walked to along the farm, clear of
// the shop house, which would buy the fish carried).
struct Bank {
    const char* name;
    const char* walk;
};
class HudBandArcs : public HudBand, public ::testing::WithParamInterface<Bank> {};

TEST_P(HudBandArcs, NoCaughtFishPassesUnderTheHudOverFourBoxes) {
    // Four boxes carried: the arcs climb 15 + 0.8 per box above the farmer. (Over a higher
    // stack they leave the picture through its top, and may cross a corner on the way.)
    StartGame({{"Fish1", 40}, {"BoxIndex", 4}, {"CurBoxFish", 0}});
    const std::vector<eng::PixelRect> pills = Pills();
    int seen = 0, under = 0;
    Play(std::string("frames 2\n") + GetParam().walk +
             "wait 0.3\ntap Win_BattleWindow/Root/yumiao\nwait 5.5\ntap Win_BattleWindow/Root/toushi\nwait 4.5\n"
             "tap Win_BattleWindow/Root/shouhuo\nwait 2.5\n",
         [&] {
             const eng::Camera* camera = eng::Camera::Main();
             for (const auto& point : PlaneMgr::Instance().fishpondItemViewArray[2][0]->PointItemList())
                 for (const auto& fish : point->fishItemList) {
                     if (fish->State != FishState::FlyToBag) continue;
                     std::vector<const eng::SceneObject*> flying{fish->ItemGO()};
                     for (const auto& mate : fish->WithFlyFishList()) flying.push_back(mate.go.Get());
                     for (const eng::SceneObject* go : flying) {
                         if (!go) continue;
                         const eng::Vec3 at = camera->WorldToScreenPoint(go->Position());
                         ++seen;
                         for (const eng::PixelRect& pill : pills) under += pill.Contains(eng::Vec2(at));
                     }
                 }
         });
    EXPECT_GT(seen, 200) << "the catch was seen";
    EXPECT_EQ(under, 0);
    EXPECT_EQ(BagMgr::Instance().FishBagData()->FishNum(1), 46) << "all six caught";
}

INSTANTIATE_TEST_SUITE_P(Banks, HudBandArcs,
                         ::testing::Values(Bank{"South", "walk -6 -20\n"}, Bank{"North", "walk -2 -14\nwalk -6 -15.6\n"},
                                           Bank{"West", "walk 0 -14\nwalk -8.6 -14.6\nwalk -8.6 -18.3\nkey down D\nframes 2\nkey up D\n"},
                                           Bank{"East", "walk 0 -14\nwalk -2.6 -15.4\nwalk -2.6 -18.3\nkey down A\nframes 2\nkey up A\n"}),
                         [](const ::testing::TestParamInfo<Bank>& bank) { return std::string(bank.param.name); });

}  // namespace
