// The camera while a big fishpond appears: it glides to look at the merge from the angle of
// the world's overview, holds still, and glides back behind the farmer, who may walk all
// the while.
#include "core/bus/Send.h"
#include "core/state/BattleMgr.h"
#include "core/state/LevelMgr.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "player/CameraMgr.h"

#include <gtest/gtest.h>

namespace {

constexpr float FRAME = 1.0f / 60;
const eng::Vec3 FOCUS(-9, 8, -18);

bool Near(eng::Vec3 a, eng::Vec3 b, float tolerance = 1e-3f) { return glm::length(a - b) < tolerance; }
// Same rotation (either sign of the quaternion).
bool SameTurn(eng::Quat a, eng::Quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }

class MergeCamera : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Scene& scene = engine.GetScene();
        env = scene.CreateObject("Env");
        cameraGO = scene.CreateObject("Main Camera", env);
        cameraGO->SetTag("MainCamera");
        cameraGO->AddComponent<eng::Camera>();
        overview = scene.CreateObject("CameraOverview", env);
        overview->SetPosition(eng::Vec3(0, 60, -68));
        overview->SetEulerAngles(eng::Vec3(47, 0, 0));
        LevelMgr::Instance().EnvTF = env->Ref();
        character = scene.CreateObject("Player");
        character->SetPosition(eng::Vec3(2.5f, 0, -26.5f));
        startPos = scene.CreateObject("CameraStartPos", character);
        startPos->SetLocalPosition(eng::Vec3(0, 31, -25));
        startPos->SetLocalEulerAngles(eng::Vec3(51, 0, 0));
        CameraMgr::Instance().Init();
        CameraMgr::Instance().Refresh(character, startPos);
        BattleMgr::Instance().state = BattleState::Game;
        followOffset = cameraGO->Position() - character->Position();
        followTurn = cameraGO->Rotation();
    }

    // One frame as the game runs it: the farmer walks, the camera steps, then the engine.
    void Frame(eng::Vec3 walk = eng::Vec3(0)) {
        character->SetPosition(character->Position() + walk);
        CameraMgr::Instance().m_Update();
        engine.Step(FRAME);
    }
    void Frames(double seconds, eng::Vec3 walk = eng::Vec3(0)) {
        const double until = eng::Time::TimeSinceStart() + seconds - 1e-6;
        while (eng::Time::TimeSinceStart() < until) Frame(walk);
    }
    // Looking at the merge at FOCUS from the overview's angle.
    bool AtMerge(eng::Vec3 focus = FOCUS) const {
        const eng::Vec3 at = focus - overview->Rotation() * eng::Vec3(0, 0, 1) * CameraMgr::MERGE_VIEW_DISTANCE;
        return Near(cameraGO->Position(), at) && SameTurn(cameraGO->Rotation(), overview->Rotation());
    }
    bool BehindTheFarmer() const {
        return Near(cameraGO->Position() - character->Position(), followOffset) && SameTurn(cameraGO->Rotation(), followTurn);
    }

    eng::Engine engine;
    eng::SceneObject* env = nullptr;
    eng::SceneObject* cameraGO = nullptr;
    eng::SceneObject* overview = nullptr;
    eng::SceneObject* character = nullptr;
    eng::SceneObject* startPos = nullptr;
    eng::Vec3 followOffset{0};
    eng::Quat followTurn = eng::IDENTITY_ROTATION;
};

TEST_F(MergeCamera, GlidesToTheMergeHoldsStillAndComesBackBehindTheFarmerWhoWalkedMeanwhile) {
    const eng::Vec3 step(0.1f, 0, 0.05f);
    CameraMgr::Instance().ShowMerge(FOCUS, 2.0f);
    EXPECT_TRUE(CameraMgr::Instance().ShowingMerge());
    Frames(0.25, step);
    EXPECT_FALSE(AtMerge());  // on its way
    Frames(0.3, step);
    EXPECT_TRUE(AtMerge());
    // The merge stays in view, still, while the farmer walks on.
    Frames(1.4, step);
    EXPECT_TRUE(AtMerge());
    // From 2 s it heads for the farmer, aiming at where they are at each step.
    Frames(0.1, step);
    EXPECT_FALSE(AtMerge());
    EXPECT_FALSE(BehindTheFarmer());
    // The glide back itself ends behind the farmer (no jump when following takes over).
    for (int i = 0; i < 60 && CameraMgr::Instance().ShowingMerge(); ++i) Frame(step);
    EXPECT_FALSE(CameraMgr::Instance().ShowingMerge());
    EXPECT_NEAR(eng::Time::TimeSinceStart(), 2.5 + FRAME, 2 * FRAME);
    EXPECT_TRUE(BehindTheFarmer());
    // And follows again from the old view.
    Frames(0.5, step);
    EXPECT_TRUE(BehindTheFarmer());
}

TEST_F(MergeCamera, ALaterRequestHoldsTheViewLongerAndAShorterOneCutsNothing) {
    // A level-2 merge and the level-4 one it completes, a little farther north.
    const eng::Vec3 block(15, 8, -9);
    CameraMgr::Instance().ShowMerge(FOCUS, 2.0f);
    Frames(0.2);
    CameraMgr::Instance().ShowMerge(block, 3.0f);  // until 3.2 s
    Frames(0.8);
    EXPECT_TRUE(AtMerge(block));
    CameraMgr::Instance().ShowMerge(block, 0.1f);  // would end at 1.1 s
    Frames(2.1);
    EXPECT_TRUE(AtMerge(block));
    Frames(0.6);
    EXPECT_TRUE(BehindTheFarmer());

    // Asked again while it glides back, it turns round and still comes back to the farmer.
    CameraMgr::Instance().ShowMerge(FOCUS, 1.0f);
    Frames(1.2);
    CameraMgr::Instance().ShowMerge(FOCUS, 1.0f);
    Frames(1.6, eng::Vec3(0.05f, 0, 0));
    EXPECT_TRUE(BehindTheFarmer());
}

TEST_F(MergeCamera, AGlideAskedForDuringTheMergeEndsIt) {
    eng::SceneObject* shop = engine.GetScene().CreateObject("ShopView");
    shop->SetPosition(eng::Vec3(20, 8, -6));
    shop->SetEulerAngles(eng::Vec3(35, -60, 0));
    CameraMgr::Instance().ShowMerge(FOCUS, 2.0f);
    Frames(1.0);
    Send::SendMsg(SendType::CameraMoveToPos, {shop, 0.5f});
    EXPECT_FALSE(CameraMgr::Instance().ShowingMerge());
    Frames(0.6);
    const eng::Vec3 shopOffset = shop->Position() - character->Position();
    EXPECT_TRUE(Near(cameraGO->Position(), shop->Position()));
    // No glide back when the merge view would have ended: the view asked for stays.
    Frames(2.0, eng::Vec3(0.05f, 0, 0));
    EXPECT_TRUE(Near(cameraGO->Position() - character->Position(), shopOffset));
    EXPECT_TRUE(SameTurn(cameraGO->Rotation(), shop->Rotation()));
}

TEST_F(MergeCamera, AGlideStartedDuringAnotherFollowsFromTheNewAnchor) {
    eng::SceneObject* shop = engine.GetScene().CreateObject("ShopView");
    shop->SetPosition(eng::Vec3(20, 8, -6));
    shop->SetEulerAngles(eng::Vec3(35, -60, 0));
    Send::SendMsg(SendType::CameraMoveToPos, {overview, 1.0f});
    Frames(0.3);
    Send::SendMsg(SendType::CameraMoveToPos, {shop, 0.0f});
    Frames(0.1);
    const eng::Vec3 shopOffset = shop->Position() - character->Position();
    EXPECT_TRUE(Near(cameraGO->Position(), shop->Position()));
    Frames(0.5, eng::Vec3(0.05f, 0, 0));
    EXPECT_TRUE(Near(cameraGO->Position() - character->Position(), shopOffset));
}

TEST_F(MergeCamera, AWorldWithoutTheOverviewAnchorKeepsTheCameraWhereItIs) {
    overview->SetName("Elsewhere");
    eng::LogCapture log;
    CameraMgr::Instance().ShowMerge(FOCUS, 2.0f);
    EXPECT_TRUE(log.Contains("the world has no \"CameraOverview\" anchor"));
    EXPECT_FALSE(CameraMgr::Instance().ShowingMerge());
    Frames(0.5, eng::Vec3(0.1f, 0, 0));
    EXPECT_TRUE(BehindTheFarmer());
}

}  // namespace
