#pragma once
// The real UI root and play HUD from the game's content on a headless engine, at the canvas's
// reference size (one canvas unit per pixel), with a journal of the player messages sent.
#include "app/Registration.h"
#include "core/bus/Send.h"
#include "platform/content/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerState.h"
#include "player/PressProxy.h"
#include "ui/BattleWindow.h"
#include "ui/window/WindowMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace hudtest {

constexpr float FRAME = 1.0f / 60;

// Stands in for the player controller: records ChangePlayerState and SetPlayerLayerWight
// in order and, like the controller, takes on each requested state.
struct PlayerJournal {
    std::vector<std::string> lines;
    PlayerState state = PlayerState::Idle;
    bool slow = false;

    PlayerJournal() {
        Send::RegisterMsg(SendType::ChangePlayerState, BroadcastCallBack(this, &PlayerJournal::OnState));
        Send::RegisterMsg(SendType::SetPlayerLayerWight, BroadcastCallBack(this, &PlayerJournal::OnWeight));
    }
    ~PlayerJournal() {
        Send::UnregisterMsg(SendType::ChangePlayerState, BroadcastCallBack(this, &PlayerJournal::OnState));
        Send::UnregisterMsg(SendType::SetPlayerLayerWight, BroadcastCallBack(this, &PlayerJournal::OnWeight));
    }
    PlayerJournal(const PlayerJournal&) = delete;
    PlayerJournal& operator=(const PlayerJournal&) = delete;

    void OnState(const Payload& p) {
        state = At(p, 0).AsEnum<PlayerState>();
        lines.push_back("state " + std::string(EnumName(state)));
    }
    void OnWeight(const Payload& p) { lines.push_back("weight " + std::to_string(static_cast<int>(At(p, 0).AsFloat()))); }
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Screen::SetSize(1080, 1920);
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
        const auto uiRoot = eng::Resources::LoadTemplate("Scene/UIRoot");
        ASSERT_TRUE(uiRoot);
        uiRoot->Instantiate();
    }

    // Opens the HUD and steps one frame so its layout is in place.
    BattleWindow* OpenHud() {
        WindowMgr::Instance().OpenWindow<BattleWindow>();
        engine.Step(FRAME);
        return BattleWindow::Instance();
    }
    // The HUD's joystick, reading its character from the journal.
    PressProxy* Joystick() {
        BattleWindow* hud = BattleWindow::Instance();
        eng::SceneObject* area = hud ? hud->GameObject().Find("Root/JoystickArea") : nullptr;
        PressProxy* proxy = area ? area->GetComponent<PressProxy>() : nullptr;
        if (proxy)
            proxy->readPlayer = [this] { return PressProxy::PlayerStatus{true, player.slow, player.state}; };
        return proxy;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    eng::Engine engine;
    PlayerJournal player;
};

}  // namespace hudtest
