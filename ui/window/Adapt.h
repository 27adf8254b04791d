#pragma once
// Fits a UI element to the shape of the screen once, when it is created: tablets (aspect
// above 0.7) get ipadScale and ipadOffsetPos, ordinary phones (above 0.5 up to 0.7)
// baseScale, tall phones (0.5 and below) iphoneXScale and iphoneXOffsetPos.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"

namespace eng {
class UiRect;
}

class Adapt : public eng::Component {
public:
    static constexpr float IPAD_ASPECT = 0.7f;
    static constexpr float IPHONEX_ASPECT = 0.5f;

    float ipadScale = 1;
    float iphoneXScale = 1;
    float baseScale = 1;
    eng::Vec3 iphoneXOffsetPos{0};
    eng::Vec3 ipadOffsetPos{0};
    eng::Ref<eng::UiRect> rt;

    // Width / height of a screen, both in whole pixels.
    static float Aspect(int width, int height);

    // "ipadScale", "iphoneXScale", "baseScale" (default 1), "iphoneXOffsetPos", "ipadOffsetPos".
    void LoadFields(const eng::Fields& fields) override;

protected:
    void Awake() override;  // creation step
};
