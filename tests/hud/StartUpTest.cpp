// The shipped game's start: the HUD is open in the first frame with the stored balances, and
// the camera is wrapped on every level load.
#include "app/Registration.h"
#include "app/StartScene.h"
#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiText.h"
#include "player/CameraMgr.h"
#include "ui/BattleWindow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Boots Scene/Main on an engine and checks what a single frame leaves behind: HUD texts filled
// from the local store and a view around the main camera. The fixture sets up content and
// component registration first, because each test then builds the scene from them.
class HudStartUp : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
    }
    eng::Engine engine;
    // Members are constructed before SetUp runs, so errors logged while content loads are captured
    // too.
    eng::LogCapture log;
};

TEST_F(HudStartUp, TheFirstFrameShowsTheHudWithTheStoredBalancesAndACameraView) {
    // Stored before the scene is built, so the balances are there when the HUD opens.
    LocalSave::SetInt("Gold", 321);
    LocalSave::SetInt("Fish2", 8);
    ASSERT_TRUE(BuildStartScene("Scene/Main"));
    engine.Step(1.0f / 60);
    BattleWindow* hud = BattleWindow::Instance();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->hasOpen);
    EXPECT_EQ(hud->txtMoney->Text(), "321");
    EXPECT_EQ(hud->txtFish2->Text(), "8");
    ASSERT_TRUE(CameraMgr::Instance().ItemView());
    ASSERT_TRUE(eng::Camera::Main());
    EXPECT_EQ(CameraMgr::Instance().ItemView()->ItemGO.Get(), &eng::Camera::Main()->GameObject());
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST_F(HudStartUp, AReplayBuildsANewCameraView) {
    ASSERT_TRUE(BuildStartScene("Scene/Main"));
    engine.Step(1.0f / 60);
    // Holding the old view keeps its address from being reused, so the inequality below proves a
    // new object.
    const std::shared_ptr<CameraItemView> first = CameraMgr::Instance().itemView;
    ASSERT_TRUE(first);
    Send::SendMsg(SendType::Replay, {});
    engine.Step(1.0f / 60);
    EXPECT_TRUE(CameraMgr::Instance().itemView);
    EXPECT_NE(CameraMgr::Instance().itemView, first);
}

}  // namespace
