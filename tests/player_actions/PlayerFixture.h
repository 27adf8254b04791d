#pragma once
// The shipped game started in-process on a headless engine, with the character driven by a
// finger on the HUD's joystick area, and a journal of the bus messages the character sends.
#include "app/Registration.h"
#include "app/StartScene.h"
#include "core/bus/Send.h"
#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "platform/content/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "player/PlayerMgr.h"
#include "player/PressProxy.h"
#include "tests/support/BusJournal.h"
#include "ui/BattleWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace playertest {

constexpr float FRAME = 1.0f / 60;

using test_support::Journal;

class PlayerGame : public ::testing::Test {
protected:
    void StartGame(int gold = 0) {
        eng::Screen::SetSize(1080, 1920);
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
        LocalSave::SetInt(CurrencyMgr::GOLD, gold);
        ASSERT_TRUE(BuildStartScene("Scene/Main"));
        engine.Step(FRAME);
        Run(1);  // the HUD's opening animation ends before the joystick takes presses
        ASSERT_TRUE(View());
        ASSERT_TRUE(Go());
    }

    PlayerItemView* View() const { return PlayerMgr::Instance().ItemView(); }
    eng::SceneObject* Go() const { return View() ? View()->ItemGO.Get() : nullptr; }

    // A finger on the joystick area pushed by `offset` pixels from where it went down.
    eng::Vec2 PressPoint() const {
        BattleWindow* hud = BattleWindow::Instance();
        eng::SceneObject* area = hud ? hud->GameObject().Find("Root/JoystickArea") : nullptr;
        eng::UiRect* rect = area ? area->GetComponent<eng::UiRect>() : nullptr;
        if (!rect) return {540, 400};
        const eng::PixelRect r = rect->ScreenRect();
        return {r.Centre().x, r.min.y + r.Size().y * 0.25f};
    }
    void Press(eng::Vec2 offset) {
        const eng::Vec2 at = PressPoint();
        eng::Input::InjectPointerDown(at);
        engine.Step(FRAME);
        eng::Input::InjectPointerMove(at + offset);
    }
    void Drag(eng::Vec2 offset) { eng::Input::InjectPointerMove(PressPoint() + offset); }
    void Release() { eng::Input::InjectPointerUp(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Puts the character at a world point, facing the yaw given, and lets physics see it.
    void Place(eng::Vec3 at, float yaw) {
        Go()->SetPositionAndRotation(at, eng::QuatFromEuler(eng::Vec3(0, yaw, 0)));
        Frames(3);
    }

    static bool GroundBelow(eng::Vec3 at) {
        return eng::Physics::Raycast(at + eng::Vec3(0, 1, 0), eng::Vec3(0, -1, 0), 10, eng::Layers::Mask({"Ground"}),
                                     nullptr);
    }

    eng::Engine engine;
};

}  // namespace playertest
