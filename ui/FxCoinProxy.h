#pragma once
// One coin of a burst, on a pooled "Particle/FxFly" object on the system canvas: it scatters
// to a random point on a circle round where it appeared, then flies to its target and goes
// back to the pool. Passing the pointer over it collects it at once (it is collected anyway).
//
// Distances are in coin units of UNIT canvas units, so the burst keeps its size and pace on
// every screen: radius 0.75 scatters over 150 canvas units in 0.375 s, and the flight home
// crosses 5 coin units (1000 canvas units) a second.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/tween/TweenHandle.h"
#include "platform/ui/PointerHandlers.h"

#include <string>

namespace eng {
class UiImage;
}

class FxCoinProxy : public eng::Component, public eng::PointerEnterHandler {
public:
    static constexpr float UNIT = 200.0f;           // canvas units per coin unit
    static constexpr float SCATTER_SECONDS = 0.5f;  // per coin unit of scatter

    eng::Ref<eng::UiImage> imgCoin;  // the child "imgIcon"
    float spawnTime = 0;
    float totalTime = 0;
    // In the local space of the coin's parent (the canvas).
    eng::Vec3 spawnPos{0};
    eng::Vec3 flyPos{0};
    eng::Vec3 targetPos{0};
    eng::TweenHandle tweener;
    bool isSpawn = false;
    bool canCollect = false;
    float speed = 5.0f;  // coin units a second on the way to the target
    double gain = 0;

    // Shows the coin with the icon `iconStr` of the UI sprite set.
    void Init(const std::string& iconStr);
    // Places the coin at `spawn` (a world position) at scale `size` and scatters it; `radius`
    // is in coin units. spawnTime, totalTime and gain are kept for whoever reads them.
    void Spawn(double gain, eng::Vec3 spawn, eng::Vec3 target, float radius, float spawnTime, float totalTime, float size);
    // Flies to the target, once the scatter is over; then Clear.
    void Collect();
    // Back to the pool, hidden.
    void Clear();
    void OnPointerEnter(const eng::PointerEvent& event) override;

private:
    eng::Vec3 ToLocal(eng::Vec3 world) const;
};
