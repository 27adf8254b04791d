// What the world does for the player's eye on the shipped farm: whatever stands between the
// camera and the farmer turns see-through while it hides him and solid again after (the
// lamp by the shop house, the boxes on his own back seen from behind), and a pond plot not
// bought yet shows faintly the pond it will become until a pond stands there.
#include "core/save/LocalSave.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "player/PlayerMgr.h"
#include "player/SeeThroughProxy.h"
#include "tests/support/DrivenGame.h"
#include "tests/support/ShippedGame.h"
#include "ui/LockedPreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace {

using shippedgame::FRAME;

class WorldLooks : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shippedgame::UseShippedContent());
        eng::SettingsStore::Main().DeleteAll();
    }
    void StartGame(const std::map<std::string, int>& store = {}) {
        for (const auto& [key, value] : store) LocalSave::SetInt(key, value);
        ASSERT_TRUE(shippedgame::StartGame(engine));
    }
    void Play(const std::string& script, const std::function<void()>& perFrame = {}) {
        ASSERT_TRUE(drivengame::Play(engine, script, FRAME, perFrame));
    }
    eng::SceneObject* Level() const { return eng::Scene::Active().Find("GameObjectPool/Env/Level1"); }
    // The alpha of every mesh under `object`, lowest and highest.
    static std::pair<float, float> Alphas(const eng::SceneObject& object) {
        float low = 1, high = 0;
        for (const eng::MeshRenderer* r : object.GetComponentsInChildren<eng::MeshRenderer>()) {
            low = std::min(low, r->Color().w);
            high = std::max(high, r->Color().w);
        }
        return {low, high};
    }

    eng::Engine engine;
};

TEST_F(WorldLooks, ThePondsBadgeFadesWhileItHidesTheFarmerOnTheFarBankAndComesBackAfter) {
    StartGame();
    eng::SceneObject* badge = Level()->Find("FishpondRoot/2-0-1-1/Canvas");
    ASSERT_TRUE(badge && badge->GetComponent<SeeThroughProxy>());
    ASSERT_TRUE(badge->ActiveInHierarchy()) << "an empty pond asks for fry";
    EXPECT_EQ(Alphas(*badge), std::make_pair(1.0f, 1.0f));
    // On the north bank the badge over the water stands between him and the camera.
    Play("frames 2\nwalk 0 -14\nwalk -6 -15.6\nwait 0.3\n");
    EXPECT_FLOAT_EQ(badge->GetComponent<SeeThroughProxy>()->Alpha(), SeeThroughProxy::SEE_THROUGH_ALPHA);
    EXPECT_NEAR(Alphas(*badge).second, SeeThroughProxy::SEE_THROUGH_ALPHA, 1e-4f) << "every part of it see-through";
    // On the south bank it is behind him: solid again, each part as it was made.
    Play("walk -2 -14\nwalk -2 -21\nwalk -6 -20\nwait 0.3\n");
    EXPECT_EQ(Alphas(*badge), std::make_pair(1.0f, 1.0f));
}

TEST_F(WorldLooks, TheBoxesOnHisBackFadeFromBehindOnlyWhileTheyHideHim) {
    StartGame({{"Fish1", 60}, {"BoxIndex", 6}, {"CurBoxFish", 0}});
    eng::SceneObject* root = PlayerMgr::Instance().ItemView()->ItemGO->Find("BoxRoot");
    ASSERT_TRUE(root);
    // Walking away from the camera the lowest boxes are between it and him; the top ones,
    // higher on screen than he is, are not.
    Play("frames 2\nwalk 2.5 -16\n");
    const auto low = Alphas(*root->Child(0));
    const auto top = Alphas(*root->Child(5));
    EXPECT_NEAR(low.second, SeeThroughProxy::SEE_THROUGH_ALPHA, 1e-4f);
    EXPECT_EQ(top, std::make_pair(1.0f, 1.0f));
    // Turned to face the camera, the boxes are behind him: all solid.
    Play("walk 2.5 -24\nwait 0.3\n");
    EXPECT_EQ(Alphas(*root->Child(0)), std::make_pair(1.0f, 1.0f));
}

TEST_F(WorldLooks, APondPlotShowsItsPondToComeUntilAPondStandsThere) {
    // At a fresh start pond 2-0 is bought, its neighbour 1-0 of the same pair is not.
    StartGame();
    Play("frames 2\n");
    eng::SceneObject* bed = Level()->Find("OtherRoot/FarmBed");
    ASSERT_TRUE(bed);
    const auto preview = [&](const char* cell) -> LockedPreview* {
        for (const auto& pit : bed->Children())
            if (eng::SceneObject* p = pit->Find(std::string("Preview") + cell)) return p->GetComponent<LockedPreview>();
        return nullptr;
    };
    ASSERT_TRUE(preview("1-0") && preview("2-0") && preview("5-1"));
    EXPECT_TRUE(preview("1-0")->Shown());
    EXPECT_FALSE(preview("2-0")->Shown());
    EXPECT_TRUE(preview("5-1")->Shown());
}

TEST_F(WorldLooks, AMergedPairHidesThePreviewsOfBothItsPlots) {
    StartGame({{"Plane1-1", 1}, {"UnlockPlaneNum", 2}, {"Fishpond1-0-1-1", 1}});
    Play("wait 3\n");
    eng::SceneObject* bed = Level()->Find("OtherRoot/FarmBed");
    int shownOfThePair = 0, previews = 0;
    for (const auto& pit : bed->Children())
        for (const char* cell : {"Preview1-0", "Preview2-0"})
            if (eng::SceneObject* p = pit->Find(cell)) {
                ++previews;
                shownOfThePair += p->GetComponent<LockedPreview>()->Shown();
            }
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(shownOfThePair, 0);
}

}  // namespace
