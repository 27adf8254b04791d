// The floating joystick on the HUD: its statics, the exact messages it sends, its ring, and
// the keys that drive it like a drag.
#include "HudFixture.h"

#include "platform/ui/UiRect.h"

#include <cmath>

namespace hudtest {
namespace {

using Lines = std::vector<std::string>;

// Where presses start: the lower middle of the screen, away from every HUD control.
const eng::Vec2 START{540, 600};

class JoystickTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ASSERT_TRUE(OpenHud());
        joystick = Joystick();
        ASSERT_TRUE(joystick);
    }
    void Down(eng::Vec2 at) {
        eng::Input::InjectPointerDown(at);
        engine.Step(FRAME);
    }
    void MoveTo(eng::Vec2 at, int frames = 1) {
        eng::Input::InjectPointerMove(at);
        Frames(frames);
    }
    void Up() {
        eng::Input::InjectPointerUp();
        engine.Step(FRAME);
    }
    PressProxy* joystick = nullptr;
};

TEST_F(JoystickTest, AFingerHeldStillIsIdleWithNoOffsetAndSendsNothing) {
    EXPECT_FALSE(PressProxy::Pressing);
    Down(START);
    Frames(3);
    EXPECT_TRUE(PressProxy::Pressing);
    EXPECT_EQ(joystick->startPos, eng::Vec3(START, 0));
    EXPECT_EQ(PressProxy::moveOffset, eng::Vec3(0));
    EXPECT_EQ(PressProxy::targetAngle, 0.0f);
    EXPECT_EQ(player.Take(), Lines{});  // already Idle, not slow: nothing to ask for
}

TEST_F(JoystickTest, TheDeadZoneIsTwentyPixelsAndEachChangeIsSentOnce) {
    Down(START);
    // Exactly 20 pixels, along an axis and along a slant, still counts as standing.
    MoveTo(START + eng::Vec2(20, 0), 3);
    MoveTo(START + eng::Vec2(12, -16), 3);
    EXPECT_FLOAT_EQ(glm::length(PressProxy::moveOffset), 20.0f);
    EXPECT_EQ(player.Take(), Lines{});
    // Just past it: Move, once, however long the finger stays there.
    MoveTo(START + eng::Vec2(20.01f, 0), 5);
    EXPECT_EQ(player.Take(), Lines{"state Move"});
    MoveTo(START + eng::Vec2(200, 50), 5);
    EXPECT_EQ(player.Take(), Lines{});
    // Back inside the circle while walking: Idle, once.
    MoveTo(START + eng::Vec2(5, 5), 5);
    EXPECT_EQ(player.Take(), Lines{"state Idle"});
    MoveTo(START + eng::Vec2(0, 40), 2);
    EXPECT_EQ(player.Take(), Lines{"state Move"});
}

TEST_F(JoystickTest, ReleasingWhileWalkingSendsIdleThenLayerWeightZero) {
    Down(START);
    MoveTo(START + eng::Vec2(0, 100), 2);
    ASSERT_EQ(player.Take(), Lines{"state Move"});
    Up();
    EXPECT_EQ(player.Take(), (Lines{"state Idle", "weight 0"}));
    EXPECT_FALSE(PressProxy::Pressing);
    EXPECT_EQ(joystick->startPos, eng::Vec3(0));
    // The last input stays readable; readers check Pressing first.
    EXPECT_EQ(PressProxy::moveOffset, eng::Vec3(0, 100, 0));
    Frames(3);
    EXPECT_EQ(player.Take(), Lines{});
}

TEST_F(JoystickTest, InSlowModePressesOnlyBlendTheLayerAndNeverChangeTheState) {
    player.state = PlayerState::Scatter;
    player.slow = true;
    Down(START);
    EXPECT_EQ(player.Take(), Lines{"weight 1"});
    MoveTo(START + eng::Vec2(150, 0), 4);
    MoveTo(START + eng::Vec2(2, 0), 4);
    EXPECT_EQ(player.Take(), Lines{});
    EXPECT_FLOAT_EQ(PressProxy::targetAngle, 90.0f);  // still steering
    Up();
    EXPECT_EQ(player.Take(), Lines{"weight 0"});
    EXPECT_EQ(player.state, PlayerState::Scatter);
}

TEST_F(JoystickTest, TheHeadingIsMeasuredFromScreenUpClockwise) {
    struct Case {
        eng::Vec2 drag;
        float angle;
    };
    const Case cases[] = {{{0, 60}, 0}, {{60, 0}, 90}, {{-60, 0}, -90}, {{40, 40}, 45}, {{-30, -30}, -135}};
    Down(START);
    for (const Case& c : cases) {
        MoveTo(START + c.drag);
        EXPECT_NEAR(PressProxy::targetAngle, c.angle, 1e-3) << c.drag.x << ", " << c.drag.y;
    }
    MoveTo(START + eng::Vec2(0, -60));
    EXPECT_NEAR(std::abs(PressProxy::targetAngle), 180.0f, 1e-3);
}

TEST_F(JoystickTest, TheRingSitsAtThePressAndTheKnobFollowsTheFingerWithinTheRing) {
    eng::SceneObject* ring = joystick->GameObject().Find("Ring");
    eng::SceneObject* knob = joystick->GameObject().Find("Ring/Knob");
    ASSERT_TRUE(ring && knob);
    EXPECT_FALSE(ring->ActiveInHierarchy());
    Down(START);
    ASSERT_TRUE(ring->ActiveInHierarchy());
    // Under a canvas at scale 1 world x, y are screen pixels.
    EXPECT_NEAR(ring->Position().x, START.x, 0.01);
    EXPECT_NEAR(ring->Position().y, START.y, 0.01);
    MoveTo(START + eng::Vec2(30, 40));
    EXPECT_NEAR(knob->Position().x, START.x + 30, 0.01);
    EXPECT_NEAR(knob->Position().y, START.y + 40, 0.01);
    MoveTo(START + eng::Vec2(300, 400));  // far outside: the knob stops at the rim
    const eng::Vec2 rim = eng::Vec2(knob->Position()) - START;
    EXPECT_NEAR(glm::length(rim), joystick->knobRadius, 0.01);
    EXPECT_NEAR(rim.y / rim.x, 400.0f / 300.0f, 1e-3);
    Up();
    EXPECT_FALSE(ring->ActiveInHierarchy());
}

TEST_F(JoystickTest, ArrowKeysAndWasdDriveTheSameStatics) {
    struct Case {
        const char* key;
        float angle;
    };
    const Case cases[] = {{"Right", 90}, {"D", 90}, {"Left", -90}, {"A", -90}, {"Up", 0}, {"W", 0}};
    for (const Case& c : cases) {
        eng::Input::InjectKey(c.key, true);
        Frames(2);
        EXPECT_TRUE(PressProxy::Pressing) << c.key;
        EXPECT_NEAR(PressProxy::targetAngle, c.angle, 1e-3) << c.key;
        EXPECT_NEAR(glm::length(PressProxy::moveOffset), joystick->keyDrag, 1e-3) << c.key;
        EXPECT_EQ(player.Take(), Lines{"state Move"}) << c.key;
        eng::Input::InjectKey(c.key, false);
        Frames(1);
        EXPECT_FALSE(PressProxy::Pressing) << c.key;
        EXPECT_EQ(player.Take(), (Lines{"state Idle", "weight 0"})) << c.key;
    }
    // Two keys at once push diagonally; down alone points straight down.
    eng::Input::InjectKey("Up", true);
    eng::Input::InjectKey("Right", true);
    Frames(2);
    EXPECT_NEAR(PressProxy::targetAngle, 45.0f, 1e-3);
    eng::Input::InjectKey("Up", false);
    eng::Input::InjectKey("Right", false);
    eng::Input::InjectKey("S", true);
    Frames(2);
    EXPECT_NEAR(std::abs(PressProxy::targetAngle), 180.0f, 1e-3);
}

TEST_F(JoystickTest, KeysInSlowModeBlendTheLayerLikeAPress) {
    player.state = PlayerState::CatchFish;
    player.slow = true;
    eng::Input::InjectKey("Left", true);
    Frames(3);
    eng::Input::InjectKey("Left", false);
    Frames(1);
    EXPECT_EQ(player.Take(), (Lines{"weight 1", "weight 0"}));
}

TEST_F(JoystickTest, AFingerTakesOverFromTheKeys) {
    eng::Input::InjectKey("Right", true);
    Frames(2);
    ASSERT_EQ(player.Take(), Lines{"state Move"});
    Down(START);
    // The keys' gesture ends, the finger's begins at its own press point.
    EXPECT_EQ(player.Take(), (Lines{"state Idle", "weight 0"}));
    EXPECT_EQ(joystick->startPos, eng::Vec3(START, 0));
    EXPECT_EQ(PressProxy::moveOffset, eng::Vec3(0));
    Up();
    eng::Input::InjectKey("Right", false);
    Frames(1);
}

TEST_F(JoystickTest, WithoutACharacterTheStaticsMoveButNothingIsAsked) {
    joystick->readPlayer = nullptr;  // the controller's own view: no character in this world
    Down(START);
    MoveTo(START + eng::Vec2(100, 0), 3);
    EXPECT_TRUE(PressProxy::Pressing);
    EXPECT_FLOAT_EQ(PressProxy::targetAngle, 90.0f);
    Up();
    EXPECT_EQ(player.Take(), Lines{});
}

TEST_F(JoystickTest, ClosingTheHudMidDragEndsTheGesture) {
    Down(START);
    MoveTo(START + eng::Vec2(0, 100), 2);
    ASSERT_EQ(player.Take(), Lines{"state Move"});
    WindowMgr::Instance().CloseWindow<BattleWindow>();
    Frames(2);
    EXPECT_FALSE(PressProxy::Pressing);
    EXPECT_EQ(player.Take(), (Lines{"state Idle", "weight 0"}));
}

TEST_F(JoystickTest, APressOnAnOfferedButtonDoesNotStartTheJoystick) {
    BattleWindow* hud = BattleWindow::Instance();
    hud->btnFeed->GameObject().SetLocalScale(eng::Vec3(1));
    engine.Step(FRAME);
    const eng::Vec2 centre = hud->btnFeed->GameObject().GetComponent<eng::UiRect>()->ScreenRect().Centre();
    Down(centre);
    EXPECT_FALSE(PressProxy::Pressing);
    Up();
}

}  // namespace
}  // namespace hudtest
