// The start-up and the level's life cycle, on the shipped content, stepped headless.
#include "app/Registration.h"
#include "app/StartScene.h"
#include "core/bus/Send.h"
#include "core/state/BattleMgr.h"
#include "core/state/GameStateMgr.h"
#include "core/state/LevelMgr.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/store/SettingsStore.h"
#include "ui/LoadingWindow.h"
#include "ui/window/WindowMgr.h"

#include <gtest/gtest.h>

namespace {

// Starts the game inside the test process and checks which state, level objects and stored values
// come out. SetUp only prepares the content and the components; Start then builds the main scene
// and runs one frame, in which the game goes through Loading to Battle. Later changes are driven
// by messages on the bus or calls on the manager singletons, whose state the tests read back. The
// captured log serves as a further result, for errors and for expected messages.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
    }
    // Kept apart from SetUp so that a test can first store a level for the start to read.
    void Start() {
        ASSERT_TRUE(BuildStartScene("Scene/Main"));
        engine.Step(1.0f / 60);
    }
    // Ask again after each rebuild: LevelUp and Replay destroy the old root, so a pointer kept
    // from before is no longer valid. The result is null while there is no level.
    eng::SceneObject* LevelRoot() {
        LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
        return level ? level->ItemGO() : nullptr;
    }
    eng::Engine engine;
    eng::LogCapture log;
};

}  // namespace

TEST_F(StartUp, FreshStartReachesBattleInTheFirstStep) {
    Start();
    GameStateMgr& states = GameStateMgr::Instance();
    EXPECT_EQ(states.curState, GameState::Battle);
    EXPECT_EQ(states.preState, GameState::Loading);
    EXPECT_EQ(BattleMgr::Instance().state, BattleState::Game);
    BaseWindow* loading = WindowMgr::Instance().GetWindow("LoadingWindow");
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->hasOpen);  // opened and closed again within the step
    // The fallback is 0, so a 1 here was really stored and is not the default coming back.
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("LEVEL", 0), 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("LogLevel", 0), 1);
    ASSERT_NE(LevelMgr::Instance().CurLevelInfo(), nullptr);
    EXPECT_NE(LevelRoot()->Find("PlaneRoot"), nullptr);
    EXPECT_EQ(LevelRoot()->Parent(), LevelMgr::Instance().EnvTF.Get());
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST_F(StartUp, AStoredLevelAboveTheLastComesBackAsOne) {
    eng::SettingsStore::Main().SetInt("LEVEL", 5);
    Start();
    EXPECT_EQ(LevelMgr::Instance().Level(), 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("LEVEL", 0), 1);
}

// A stored level below 1 names no level: the start reads it as level 1, stores 1 back and
// builds the farm. The setter still takes such a value as given.
class StartUpWithStoredLevel : public StartUp, public ::testing::WithParamInterface<int> {};

TEST_P(StartUpWithStoredLevel, BelowOneStartsLevelOneAndStoresIt) {
    eng::SettingsStore::Main().SetInt("LEVEL", GetParam());
    Start();
    EXPECT_EQ(LevelMgr::Instance().Level(), 1);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("LEVEL", 0), 1);
    ASSERT_NE(LevelRoot(), nullptr);
    EXPECT_NE(LevelRoot()->Find("PlaneRoot"), nullptr);
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    LevelMgr::Instance().SetLevel(0);
    EXPECT_EQ(LevelMgr::Instance().Level(), 0);
}

// Zero is the edge just below the first level, -3 a value further down.
INSTANTIATE_TEST_SUITE_P(Stored, StartUpWithStoredLevel, ::testing::Values(0, -3));

TEST_F(StartUp, LevelUpAndReplayRebuildTheLevel) {
    Start();
    ASSERT_NE(LevelRoot(), nullptr);
    // The reference turns false once its object is destroyed, which a raw pointer could not show.
    eng::ObjectRef first = LevelRoot()->Ref();
    int destroyed = 0, created = 0;
    struct Counter {
        int* n;
        void On(const Payload&) { ++*n; }
    } d{&destroyed}, c{&created};
    // Registered after Start, so building the first level is not counted; LevelUp and Replay then
    // give one destroy and one create each, two in all. Both counters must outlive these messages,
    // since the callbacks point at them.
    Send::RegisterMsg(SendType::DestroyPlayer, BroadcastCallBack(&d, &Counter::On));
    Send::RegisterMsg(SendType::CreatePlayer, BroadcastCallBack(&c, &Counter::On));

    Send::SendMsg(SendType::LevelUp, {});
    EXPECT_FALSE(first);
    EXPECT_EQ(LevelMgr::Instance().Level(), 1);
    // The level itself stays 1 while LogLevel goes from 1 to 2; the Replay below leaves it at 2.
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), 2);
    EXPECT_EQ(eng::SettingsStore::Main().GetInt("LogLevel", 0), 2);
    ASSERT_NE(LevelRoot(), nullptr);
    eng::ObjectRef second = LevelRoot()->Ref();
    Send::SendMsg(SendType::Replay, {});
    EXPECT_FALSE(second);
    EXPECT_TRUE(LevelRoot() != nullptr);
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), 2);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(created, 2);
    engine.Step(1.0f / 60);
    // Exactly one level lies under the environment once the old ones are freed.
    int levels = 0;
    for (const auto& child : LevelMgr::Instance().EnvTF->Children())
        if (child->Find("PlaneRoot")) ++levels;
    EXPECT_EQ(levels, 1);
}

TEST_F(StartUp, SwitchingToTheCurrentStateChangesNothing) {
    Start();
    // Drops the lines of the start, so the message found below comes from the repeated switch.
    log.TakeLines();
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    EXPECT_NE(log.IndexOf("The Same State, Please Check Code"), eng::LogCapture::npos);
    // A switch that went through would have put Battle here.
    EXPECT_EQ(GameStateMgr::Instance().preState, GameState::Loading);
}

TEST_F(StartUp, ShopShakesOverlapAndEndAtTheStartScale) {
    Start();
    ASSERT_NE(LevelMgr::Instance().CurLevelInfo(), nullptr);
    eng::SceneObject* house = LevelMgr::Instance().CurLevelInfo()->ShopHouseGO();
    ASSERT_NE(house, nullptr);
    const eng::Vec3 start = house->LocalScale();
    Send::SendMsg(SendType::ShakeShop, {});
    for (int i = 0; i < 9; ++i) engine.Step(1.0f / 60);  // 0.15 s later, a second box lands
    EXPECT_NE(house->LocalScale(), start);
    Send::SendMsg(SendType::ShakeShop, {});
    // One second is enough for both shakes to end. Had the second one taken the scale it found
    // midway as its start, the house would be left at the wrong size.
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);
    EXPECT_NEAR(house->LocalScale().x, start.x, 1e-5);
    EXPECT_NEAR(house->LocalScale().y, start.y, 1e-5);
}
