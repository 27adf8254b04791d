#pragma once
// The one start-up component: prepares the process, brings the game through loading into
// play while creating every manager in a fixed order, then steps the managers every frame.
#include "core/SingletonMonoBehavior.h"
#include "platform/scene/Math.h"

class Launch : public SingletonMonoBehavior<Launch> {
public:
    static constexpr const char* FRAMEWORK_VERSION = "0.1.5";

    eng::Curve boxScaleCurve = eng::Curve::Linear();
    // Easing of a grown fish's fast and slow scale axes.
    eng::Curve fishScaleCurve = eng::Curve::Linear();
    eng::Curve fishXScaleCurve = eng::Curve::Linear();

    void LoadFields(const eng::Fields& fields) override;
    void InitClient();
    void InitLogic();

protected:
    void Awake() override;   // creation step; replaces the duplicate check of its base
    void Start() override;   // first-frame step
    void Update() override;  // per-frame step
};
