/*
 * Drives the whole game from a test, one fixed step at a time. SetUp prepares the content, but the
 * game runs only after the test calls StartGame; from then on each helper that passes time does so
 * through engine.Step. A test acts with a tap or key, then checks the window manager's open list,
 * a Journal's count or the captured log.
 */
#pragma once
// The shipped game started in-process on a headless engine at the canvas's reference size,
// with helpers to tap the windows' buttons as a finger would.
#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "core/state/GameStateMgr.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "tests/support/ShippedGame.h"
#include "ui/BattleWindow.h"
#include "ui/window/WindowMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace windowstest {

using shippedgame::FRAME;

// Records every message of one type.
struct Journal {
    SendType type;
    int count = 0;
    // The bus is handed this object's address, so the destructor must unregister the same object
    // and method pair. Copying is deleted because a copy's destructor would unregister a callback
    // that was never registered.
    explicit Journal(SendType watched) : type(watched) { Send::RegisterMsg(type, BroadcastCallBack(this, &Journal::On)); }
    ~Journal() { Send::UnregisterMsg(type, BroadcastCallBack(this, &Journal::On)); }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    void On(const Payload&) { ++count; }
};

class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(shippedgame::UseShippedContent()); }
    // A failed ASSERT here leaves only this helper, so the test body carries on unless it checks
    // for fatal failures itself.
    void StartGame() {
        ASSERT_TRUE(shippedgame::StartGame(engine));
        Run(0.5f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    // Converts at 60 frames a second and rounds to the nearest frame: 0.5 s gives 30.5, cut to 30
    // steps.
    void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // A finger's tap on the centre of the element, landing in the next frame.
    void TapAt(eng::Vec2 at) {
        eng::Input::InjectPointerDown(at);
        eng::Input::InjectPointerUp();
        engine.Step(FRAME);
    }
    void Tap(const eng::Ref<eng::Button>& button) {
        ASSERT_TRUE(button) << "no such button";
        TapAt(button->GameObject().GetComponent<eng::UiRect>()->ScreenRect().Centre());
    }
    // Press and release get a step each, so a key-down check sees the press before it is
    // withdrawn; one call takes two frames.
    void Key(const char* name) {
        eng::Input::InjectKey(name, true);
        engine.Step(FRAME);
        eng::Input::InjectKey(name, false);
        engine.Step(FRAME);
    }
    static bool IsOpen(const std::string& name) {
        const auto& open = WindowMgr::Instance().openList;
        return std::find(open.begin(), open.end(), name) != open.end();
    }
    // Counts instead of searching, so a window listed twice shows up as 2.
    static long TimesInOpenList(const std::string& name) {
        const auto& open = WindowMgr::Instance().openList;
        return std::count(open.begin(), open.end(), name);
    }
    void ExpectNoErrors() const {
        for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    }

    eng::Engine engine;
    eng::LogCapture log;
};

}  // namespace windowstest
