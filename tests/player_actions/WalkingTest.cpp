// Walking on the shipped farm: the speed ramp, the caps, keeping to the floor tiles; and the
// sliding along an edge on a floor built for the purpose.
#include "PlayerFixture.h"

#include "platform/animation/Animator.h"
#include "platform/content/Template.h"
#include "platform/scene/Time.h"

#include <cmath>

namespace {

using namespace playertest;

// Unlocked at a fresh start: tiles 2-1 and 3-1 side by side (x -9..3, z -15..-9) and 3-0.
const eng::Vec3 TILE_2_1{-6, 0, -12};

TEST_F(PlayerGame, PushingRampsTheSpeedUpTo12AndWalksThatFast) {
    StartGame();
    Place(TILE_2_1 + eng::Vec3(-2, 0, 0), 90);
    Press({150, 0});
    std::vector<float> speeds;
    for (int i = 0; i < 30; ++i) {
        engine.Step(FRAME);
        if (View()->speed > 0) speeds.push_back(View()->speed);
    }
    EXPECT_EQ(View()->State, PlayerState::Move);
    // 50 units/s per second of pushing: 0.833 a frame, full speed within 0.24 s.
    ASSERT_GE(speeds.size(), 16u);
    for (std::size_t i = 0; i < 14; ++i) EXPECT_NEAR(speeds[i], (i + 1) * 50 * FRAME, 1e-3) << i;
    EXPECT_FLOAT_EQ(speeds[14], PlayerItemView::MAX_SPEED);  // 15 frames = 0.25 s
    EXPECT_FLOAT_EQ(speeds.back(), PlayerItemView::MAX_SPEED);

    const eng::Vec3 before = Go()->Position();
    engine.Step(FRAME);
    const eng::Vec3 step = Go()->Position() - before;
    EXPECT_NEAR(step.x, 12 * FRAME, 1e-3);  // heading right, as the drag
    EXPECT_NEAR(step.z, 0, 1e-3);
    EXPECT_FLOAT_EQ(Go()->Position().y, 0);

    // Letting go stops the walk and the next push ramps again from rest.
    Release();
    Frames(2);
    EXPECT_EQ(View()->State, PlayerState::Idle);
    EXPECT_EQ(View()->speed, 0);
}

TEST_F(PlayerGame, InSlowModeTheSpeedStopsAt6AndTheCharacterStrafesWithoutTurning) {
    StartGame();
    Place(TILE_2_1, 0);
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::WaitFish});
    ASSERT_TRUE(View()->InSlowlyModel);
    Press({0, -150});  // screen down: world -z
    Run(0.5f);
    EXPECT_FLOAT_EQ(View()->speed, PlayerItemView::SLOWLY_MAX_SPEED);
    EXPECT_EQ(View()->State, PlayerState::WaitFish);  // the joystick never changes an action
    const eng::Vec3 before = Go()->Position();
    engine.Step(FRAME);
    EXPECT_NEAR(Go()->Position().z - before.z, -6 * FRAME, 1e-3);
    EXPECT_NEAR(Go()->Forward().z, 1, 1e-3);  // still facing +z
    EXPECT_TRUE(View()->anim->GetBool("Mirror"));
    Drag({150, 10});  // nearly straight right: unmirrored
    Frames(2);
    EXPECT_FALSE(View()->anim->GetBool("Mirror"));

    // Releasing keeps the action and the speed.
    Release();
    Frames(2);
    EXPECT_EQ(View()->State, PlayerState::WaitFish);
    EXPECT_FLOAT_EQ(View()->speed, PlayerItemView::SLOWLY_MAX_SPEED);
}

TEST_F(PlayerGame, WalkingIntoTheEdgesOfTheFloorNeverLeavesIt) {
    StartGame();
    Place(TILE_2_1, 0);
    // Right across both tiles to the locked cell beyond, then up and down-left into corners.
    for (const eng::Vec2 push : {eng::Vec2(150, 0), eng::Vec2(0, 150), eng::Vec2(-150, -60), eng::Vec2(-100, 150)}) {
        Press(push);
        for (int i = 0; i < 120; ++i) {
            engine.Step(FRAME);
            ASSERT_TRUE(GroundBelow(Go()->Position())) << "left the floor at " << Go()->Position().x << ", "
                                                       << Go()->Position().z;
            ASSERT_FLOAT_EQ(Go()->Position().y, 0);
        }
        Release();
        engine.Step(FRAME);
    }
    // It did walk about instead of standing at the start.
    EXPECT_GT(glm::length(Go()->Position() - TILE_2_1), 2.0f);
}

TEST_F(PlayerGame, TheFirstPushOfAWalkReachesTheEdgeOfTheFloor) {
    StartGame();
    Place(TILE_2_1, 90);
    Press({150, 0});
    Run(2);
    // Tile 3-1 ends at x = 3 and the locked cell beyond has no floor: the probe one unit
    // ahead stops the character within a unit of the edge.
    EXPECT_GT(Go()->Position().x, 1.5f);
    EXPECT_LT(Go()->Position().x, 3.0f);
    EXPECT_TRUE(GroundBelow(Go()->Position()));
}

// A character from the shipped template on floor boxes laid out by the test.
class SlideTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
        const auto tpl = eng::Resources::LoadTemplate("Prefab/Player");
        ASSERT_TRUE(tpl);
        go = tpl->Instantiate(eng::Vec3(0), eng::IDENTITY_ROTATION);
        view = std::make_shared<PlayerItemView>(go);
    }
    // A floor box with its top at y = 0 from (x0, z0) to (x1, z1).
    void Floor(float x0, float z0, float x1, float z1) {
        eng::SceneObject* tile = eng::Scene::Active().CreateObject("Floor");
        tile->SetLayer(eng::Layers::NameToLayer("Ground"));
        tile->SetPosition({(x0 + x1) / 2, -0.25f, (z0 + z1) / 2});
        auto* box = tile->AddComponent<eng::BoxCollider>();
        box->SetSize({x1 - x0, 0.5f, z1 - z0});
        box->SetTrigger(true);
    }
    eng::Vec3 MoveOnce(eng::Vec3 dir) {
        engine.Step(FRAME);
        const eng::Vec3 before = go->Position();
        view->speed = 12;
        view->Limit(dir);
        return go->Position() - before;
    }

    eng::Engine engine;
    eng::SceneObject* go = nullptr;
    std::shared_ptr<PlayerItemView> view;
};

TEST_F(SlideTest, TheNearestWalkableDirection45DegreesOffGoesAtHalfSpeed) {
    // Probe points lie one unit from the character: floor only where x >= 0.712, which the
    // turned push first reaches at 45 degrees (sin 45 = 0.707, sin 44 = 0.695; the engine's
    // rays meet boxes up to 0.01 outside their faces).
    Floor(0.712f, -5, 5, 5);
    const eng::Vec3 moved = MoveOnce({0, 0, 1});
    const float dt = eng::Time::DeltaTime();
    EXPECT_NEAR(glm::length(moved), 0.5f * 12 * dt, 1e-4);
    EXPECT_NEAR(moved.x, moved.z, 1e-4);  // along 45 degrees
    EXPECT_GT(moved.x, 0);
}

TEST_F(SlideTest, SlidingGrazingAnEdgeKeepsMostOfTheSpeed) {
    Floor(0.10f, -5, 5, 5);  // reached at 6 degrees (sin 5 = 0.087, sin 6 = 0.105)
    const eng::Vec3 moved = MoveOnce({0, 0, 1});
    EXPECT_NEAR(glm::length(moved), (84.0f / 90) * 12 * eng::Time::DeltaTime(), 1e-4);
}

TEST_F(SlideTest, NoGroundWithin89DegreesEitherWayStandsStill) {
    // Floor only behind: at 89 degrees the probe point is still 0.017 ahead.
    Floor(-5, -5, 5, 0.0f);
    EXPECT_EQ(MoveOnce({0, 0, 1}), eng::Vec3(0));
    EXPECT_EQ(view->GetCanMoveVec({0, 0, 1}), eng::Vec3(0));
}

TEST_F(SlideTest, WalkingFreelyMovesStraightOnWhileTheProbeAheadFindsFloor) {
    Floor(-5, -5, 5, 5);
    engine.Step(FRAME);
    view->speed = 12;
    const eng::Vec3 before = go->Position();
    view->PlayerMove(0, 100);
    EXPECT_NEAR(go->Position().z - before.z, 12 * eng::Time::DeltaTime(), 1e-4);
}

// A merge can turn the bank the character stands on into water. Off the floor, farther than
// his probes reach from it, a push takes him back onto it, walking or strafing; near the floor
// the probes hold him at its edges as ever, also in the corner of a bank and a side bank,
// where his body may hang over the water by the unit they reach ahead.
TEST_F(SlideTest, OffTheFloorAPushWalksBackOntoItAndNearItTheEdgesHoldAsEver) {
    Floor(-10, 0, 10, 1);  // a bank
    Floor(3, 1, 4, 10);    // a side bank
    const auto floorWithin = [](eng::Vec3 at, float reach) {
        for (int i = -1; i < 8; ++i) {
            const float a = glm::radians(45.0f * static_cast<float>(i));
            const eng::Vec3 p = at + (i < 0 ? eng::Vec3(0) : eng::Vec3(std::sin(a), 0, std::cos(a)) * reach);
            if (eng::Physics::Raycast(p + eng::Vec3(0, 1, 0), eng::Vec3(0, -1, 0), 10, eng::Layers::Mask({"Ground"}), nullptr))
                return true;
        }
        return false;
    };
    // Walks the character for a second from `at` facing `yaw` (strafing that way in slow mode).
    const auto walk = [&](eng::Vec3 at, float yaw, bool slow, bool keepNear) {
        go->SetPositionAndRotation(at, eng::QuatFromEuler(eng::Vec3(0, yaw, 0)));
        view->InSlowlyModel = slow;
        PressProxy::targetAngle = yaw;
        const eng::Vec2 push(std::sin(glm::radians(yaw)) * 100, std::cos(glm::radians(yaw)) * 100);
        for (int i = 0; i < 60; ++i) {
            engine.Step(FRAME);
            view->speed = slow ? PlayerItemView::SLOWLY_MAX_SPEED : PlayerItemView::MAX_SPEED;
            view->PlayerMove(push.x, push.y);
            if (keepNear) {
                ASSERT_TRUE(floorWithin(go->Position(), PlayerItemView::FLOOR_REACH + 0.05f))
                    << "walked into the water, at " << go->Position().x << ", " << go->Position().z;
            }
        }
    };
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "strafing" : "walking");
        walk({0, 0, 5}, 180, slow, false);  // in the water, three units from the side bank, four from the bank
        EXPECT_LE(go->Position().z, 1.0f);
        EXPECT_TRUE(floorWithin(go->Position(), 0));
        walk({0, 0, 0.5f}, 0, slow, true);  // from the bank straight at the water
        walk({2.5f, 0, 0.5f}, 45, slow, true);  // into the corner
    }
}

}  // namespace

namespace {

// The character reads the joystick of the frame itself: a new press starts from no offset
// (the last gesture's push is not walked again), and a turn of the finger turns the
// character in the same frame.
TEST_F(PlayerGame, TheCharacterFollowsTheJoystickOfTheSameFrame) {
    StartGame();
    Place(TILE_2_1 + eng::Vec3(-2, 0, 0), 90);
    Press({150, 0});
    Frames(10);
    Release();
    Frames(3);
    ASSERT_EQ(View()->State, PlayerState::Idle);
    ASSERT_EQ(PressProxy::moveOffset, eng::Vec3(150, 0, 0));  // kept after the release

    const eng::Vec3 at = Go()->Position();
    const eng::Vec2 down = PressPoint() + eng::Vec2(-200, 100);
    eng::Input::InjectPointerDown(down);
    engine.Step(FRAME);
    EXPECT_TRUE(PressProxy::Pressing);
    EXPECT_EQ(PressProxy::moveOffset, eng::Vec3(0));
    EXPECT_EQ(Go()->Position(), at);
    EXPECT_NEAR(Go()->Forward().x, 1, 1e-4);

    eng::Input::InjectPointerMove(down + eng::Vec2(0, 150));  // straight up the screen
    engine.Step(FRAME);
    EXPECT_FLOAT_EQ(PressProxy::targetAngle, 0);
    EXPECT_NEAR(Go()->Forward().z, 1, 1e-4);  // turned this frame, not the next
    Release();
    Frames(2);
}

}  // namespace
