#pragma once
// The burst of collectable coins: coins from the pool scatter around a point on the system
// canvas and then fly to a target there (the HUD's gold icon), each returning to the pool on
// arrival.
#include "core/Singleton.h"
#include "platform/scene/Math.h"

#include <string>

class GainCoinCtrl : public Singleton<GainCoinCtrl> {
public:
    static constexpr float SPAWN_RADIUS = 0.75f;  // coin units (FxCoinProxy::UNIT)

    // `count` coins with the icon `iconStr` of the UI sprite set, from `start` to `final`
    // (world positions of UI elements); each carries gain / count.
    void ShowFlyEffect(double gain, eng::Vec3 start, eng::Vec3 final, int count, const std::string& iconStr);
};
