// The camera that keeps its offset to the character, its glide to an anchor, and the
// smooth follower component.
#include "core/bus/Send.h"
#include "core/state/BattleMgr.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "player/CameraMgr.h"
#include "player/CameraMovement.h"

#include <gtest/gtest.h>

namespace {

constexpr float FRAME = 1.0f / 60;

void ExpectNear(eng::Vec3 actual, eng::Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation (either sign of the quaternion).
void ExpectSameTurn(eng::Quat a, eng::Quat b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f); }

// Sets up a tagged camera far from its goal, so that a jump to the anchor is a visible change, and
// a character with the anchor as its child. Tests set the battle state themselves where the result
// depends on it, since m_Update() follows the character only during play.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Scene& scene = engine.GetScene();
        cameraGO = scene.CreateObject("Main Camera");
        cameraGO->SetTag("MainCamera");
        cameraGO->AddComponent<eng::Camera>();
        cameraGO->SetPosition(eng::Vec3(-50, 3, 7));
        // A plain object stands in for the character, with its camera anchor behind and above.
        character = scene.CreateObject("Player");
        character->SetPosition(eng::Vec3(3, 0, 4));
        character->SetEulerAngles(eng::Vec3(0, 30, 0));
        // As a child, the anchor moves and turns with the character, so its world pose changes
        // whenever the character's does.
        startPos = scene.CreateObject("CameraStartPos", character);
        startPos->SetLocalPosition(eng::Vec3(0, 12, -9));
        startPos->SetLocalEulerAngles(eng::Vec3(50, 0, 0));
        CameraMgr::Instance().Init();
        engine.Step(FRAME);
    }

    eng::Engine engine;
    eng::SceneObject* cameraGO = nullptr;
    eng::SceneObject* character = nullptr;
    eng::SceneObject* startPos = nullptr;
};

TEST_F(CameraTest, TheCameraStartsAtTheAnchorAndKeepsItsOffsetWhileTheCharacterWalks) {
    CameraMgr::Instance().Refresh(character, startPos);
    ExpectNear(cameraGO->Position(), startPos->Position());
    ExpectSameTurn(cameraGO->Rotation(), startPos->Rotation());
    const eng::Vec3 offset = cameraGO->Position() - character->Position();
    const eng::Quat turn = cameraGO->Rotation();

    BattleMgr::Instance().state = BattleState::Game;
    for (int i = 0; i < 30; ++i) {
        character->SetPosition(character->Position() + eng::Vec3(0.2f, 0, 0.1f));
        // The heading goes from 30 to 175 degrees and swings the child anchor around the
        // character. A camera tied to the anchor would swing too; the offset check demands that
        // only the character's position counts. Over the loop the character walks from (3, 0, 4)
        // to about (9, 0, 7).
        character->SetEulerAngles(eng::Vec3(0, 30.0f + 5.0f * i, 0));  // turning does not turn the camera
        CameraMgr::Instance().m_Update();
        ExpectNear(cameraGO->Position() - character->Position(), offset);
    }
    ExpectSameTurn(cameraGO->Rotation(), turn);
}

TEST_F(CameraTest, OutsideOfPlayTheCameraStaysWhereItIs) {
    CameraMgr::Instance().Refresh(character, startPos);
    const eng::Vec3 before = cameraGO->Position();
    BattleMgr::Instance().state = BattleState::Wait;
    // This moves the character by (7, 0, 6), so a camera that still followed would be clearly off
    // the old position.
    character->SetPosition(eng::Vec3(10, 0, 10));
    CameraMgr::Instance().m_Update();
    ExpectNear(cameraGO->Position(), before);
}

TEST_F(CameraTest, AGlideReachesTheAnchorInItsTimeAndFollowingKeepsTheNewView) {
    CameraMgr::Instance().Refresh(character, startPos);
    eng::SceneObject* anchor = engine.GetScene().CreateObject("ShopView");
    anchor->SetPosition(eng::Vec3(20, 8, -6));
    anchor->SetEulerAngles(eng::Vec3(35, -60, 0));
    // Outside of play the follow step leaves the camera alone, so the movement seen here is the
    // glide's own.
    BattleMgr::Instance().state = BattleState::Wait;
    Send::SendMsg(SendType::CameraMoveToPos, {anchor, 1.0f});
    for (int i = 0; i < 30; ++i) engine.Step(FRAME);
    EXPECT_GT(glm::length(cameraGO->Position() - anchor->Position()), 0.5f);  // half way, still moving
    // With the first 30 frames this makes 62, or about 1.03 s for a glide of 1 s. The two spare
    // frames keep rounding in the summed frame times from leaving it just short.
    for (int i = 0; i < 32; ++i) engine.Step(FRAME);
    ExpectNear(cameraGO->Position(), anchor->Position());
    ExpectSameTurn(cameraGO->Rotation(), anchor->Rotation());

    BattleMgr::Instance().state = BattleState::Game;
    // The offset is now measured from the new view: (20, 8, -6) minus (3, 0, 4) gives (17, 8,
    // -10). After the character steps to (-1, 0, 6), the camera must stand at (16, 8, -4), not
    // back at the first anchor's offset.
    const eng::Vec3 offset = anchor->Position() - character->Position();
    character->SetPosition(character->Position() + eng::Vec3(-4, 0, 2));
    CameraMgr::Instance().m_Update();
    ExpectNear(cameraGO->Position() - character->Position(), offset);
    ExpectSameTurn(cameraGO->Rotation(), anchor->Rotation());
}

TEST_F(CameraTest, WithoutACharacterTheCameraIsWrappedAndFollowsNothing) {
    CameraMgr::Instance().Refresh();  // the player controller has no character in this world
    ASSERT_TRUE(CameraMgr::Instance().ItemView());
    EXPECT_EQ(CameraMgr::Instance().ItemView()->ItemGO.Get(), cameraGO);
    const eng::Vec3 before = cameraGO->Position();
    // Play is on, so it is the lack of a character, not the battle state, that keeps the camera
    // still.
    BattleMgr::Instance().state = BattleState::Game;
    CameraMgr::Instance().m_Update();
    ExpectNear(cameraGO->Position(), before);
}

TEST_F(CameraTest, WithoutAMainCameraRefreshSaysSo) {
    // The camera object and its component stay in the scene; losing the tag alone must be enough
    // for Refresh() not to find it.
    cameraGO->SetTag("Untagged");
    eng::LogCapture log;
    CameraMgr::Instance().Refresh(character, startPos);
    EXPECT_TRUE(log.Contains("no main camera"));
    EXPECT_FALSE(CameraMgr::Instance().ItemView());
    CameraMgr::Instance().m_Update();  // harmless
}

TEST_F(CameraTest, TheSmoothFollowerClosesThreePercentPerPhysicsStep) {
    eng::SceneObject* follower = engine.GetScene().CreateObject("Follower");
    follower->SetPosition(eng::Vec3(0, 10, -10));
    // The tag must be set before the component is added, because the player reference and the
    // offset are checked right after that, with no frame between. With the player at the origin,
    // the offset equals the follower's own position.
    character->SetTag("Player");
    character->SetPosition(eng::Vec3(0, 0, 0));
    auto* movement = follower->AddComponent<CameraMovement>();  // finds the object tagged "Player"
    EXPECT_EQ(movement->player.Get(), character);
    ExpectNear(movement->relCameraPos, eng::Vec3(0, 10, -10));
    character->SetPosition(eng::Vec3(100, 0, 0));
    // 0.02 s of game time per frame: one physics step each.
    float remaining = 100;
    // Each step leaves 97% of the gap: 100 becomes 97, then 94.09, and about 85.87 after the
    // fifth. Height must not change, since the follower already stands at the offset's 10 above
    // the player.
    for (int i = 0; i < 5; ++i) {
        engine.Step(eng::Time::FIXED_DELTA_TIME);
        remaining *= 0.97f;
        EXPECT_NEAR(100 - follower->Position().x, remaining, 0.05f) << "step " << i + 1;
        EXPECT_NEAR(follower->Position().y, 10, 1e-4);
    }
}

}  // namespace
