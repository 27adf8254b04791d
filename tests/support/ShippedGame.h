#pragma once
// For test programs that build the game from the shipped content: the content root, the
// layer table and every component type at the canvas's reference size (one canvas unit per
// pixel), and the game started as the program starts it.
#include "app/Registration.h"
#include "app/StartScene.h"
#include "platform/content/Resources.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

namespace shippedgame {

constexpr float FRAME = 1.0f / 60;

inline ::testing::AssertionResult UseShippedContent() {
    eng::Screen::SetSize(1080, 1920);
    eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
    if (!eng::Resources::LoadLayerTable()) return ::testing::AssertionFailure() << "content/layers.tsv does not load";
    RegisterAllComponents();
    return ::testing::AssertionSuccess();
}

// The start scene built and its first frame run: the game is in play.
inline ::testing::AssertionResult StartGame(eng::Engine& engine) {
    if (!BuildStartScene("Scene/Main")) return ::testing::AssertionFailure() << "Scene/Main does not build";
    engine.Step(FRAME);
    return ::testing::AssertionSuccess();
}

}  // namespace shippedgame
