#pragma once
// The UI root and the play HUD from the game's content on a headless engine at the canvas's
// reference size (one canvas unit per pixel), with a camera over the farm and the object
// pool, for the coin and number effects; or the whole shipped game started in-process.
#include "core/asset/ObjectPool.h"
#include "core/bus/Send.h"
#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerMgr.h"
#include "tests/support/ShippedGame.h"
#include "ui/BattleWindow.h"
#include "ui/window/UIRootTwoD.h"
#include "ui/window/WindowMgr.h"

#include <gtest/gtest.h>

namespace effectstest {

using shippedgame::FRAME;

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shippedgame::UseShippedContent()); }

    // The UI root, the HUD open and laid out, a camera looking down at the farm, the pool.
    BattleWindow* OpenHud() {
        const auto uiRoot = eng::Resources::LoadTemplate("Scene/UIRoot");
        if (!uiRoot) return nullptr;
        uiRoot->Instantiate();
        eng::SceneObject* cameraGO = engine.GetScene().CreateObject("Main Camera");
        cameraGO->SetTag("MainCamera");
        camera = cameraGO->AddComponent<eng::Camera>();
        cameraGO->SetPosition(eng::Vec3(0, 20, -15));
        cameraGO->SetEulerAngles(eng::Vec3(50, 0, 0));
        ObjectPool::Instance().Init();
        WindowMgr::Instance().OpenWindow<BattleWindow>();
        Run(0.5f);  // past its opening fade
        return BattleWindow::Instance();
    }

    // The shipped game, started as the program starts it.
    void StartGame(int gold = 0) {
        LocalSave::SetInt(CurrencyMgr::GOLD, gold);
        ASSERT_TRUE(shippedgame::StartGame(engine));
        Run(1);
        ASSERT_TRUE(PlayerMgr::Instance().ItemView());
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // Where a world point shows on screen, in pixels.
    eng::Vec2 OnScreen(eng::Vec3 world) const { return eng::Vec2(eng::Camera::Main()->WorldToScreenPoint(world)); }
    static eng::Vec2 Xy(eng::Vec3 v) { return {v.x, v.y}; }

    void ExpectNoErrors() const {
        for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    }

    eng::Engine engine;
    eng::LogCapture log;
    eng::Camera* camera = nullptr;
};

}  // namespace effectstest
