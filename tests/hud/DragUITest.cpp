// A draggable UI element follows the finger from where it was grabbed, without jumping.
#include "HudFixture.h"

#include "platform/content/Template.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "player/DragUI.h"
#include "ui/window/UIRootTwoD.h"

namespace hudtest {
namespace {

// Presses a badge away from its centre, drags the finger through three points and checks that the
// badge moves by exactly the finger's travel, with DragUI keeping the grab offset in vec.
TEST_F(HudTest, ADraggedElementKeepsItsOffsetToTheFinger) {
    eng::SceneObject* canvas = UIRootTwoD::Instance()->CanvasOf(WindowType::Normal);
    ASSERT_TRUE(canvas);
    eng::Scene& scene = engine.GetScene();
    eng::SceneObject* panel = scene.CreateObject("Panel", canvas);
    panel->AddComponent<eng::UiRect>()->SetSize(eng::Vec2(1080, 1920));
    eng::SceneObject* badge = scene.CreateObject("Badge", panel);
    badge->AddComponent<eng::UiRect>()->SetSize(eng::Vec2(200, 200));
    badge->AddComponent<eng::UiImage>();
    badge->SetLocalPosition(eng::Vec3(100, 0, 0));
    auto* drag = badge->AddComponent<DragUI>();
    engine.Step(FRAME);
    ASSERT_EQ(drag->parentRTF.Get(), panel);

    const eng::Vec2 grab{540 + 100 + 30, 960 - 40};  // 30 right of and 40 below the badge's centre
    eng::Input::InjectPointerDown(grab);
    engine.Step(FRAME);
    // vec is the badge's centre minus the finger: (640, 960) - (670, 920) = (-30, 40).
    EXPECT_NEAR(drag->vec.x, -30, 0.01);
    EXPECT_NEAR(drag->vec.y, 40, 0.01);
    // Steps are offsets from grab, not from the previous point, so the last alone sets the end:
    // finger (470, 1220) plus vec gives (440, 1260).
    for (const eng::Vec2 step : {eng::Vec2(20, 0), eng::Vec2(60, 10), eng::Vec2(-200, 300)}) {
        eng::Input::InjectPointerMove(grab + step);
        engine.Step(FRAME);
    }
    EXPECT_NEAR(badge->Position().x, 540 + 100 - 200, 0.01);
    EXPECT_NEAR(badge->Position().y, 960 + 300, 0.01);
    eng::Input::InjectPointerUp();
    engine.Step(FRAME);
}

}  // namespace
}  // namespace hudtest
