#pragma once
// A 3-D object that behaves like a pressable button: a press of the pointer on its collider
// gives it the pressed material and sinks it by PressOffset in 0.1 s; the release brings back
// its material and place. Both are authored on the template.
#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/tween/TweenHandle.h"

namespace eng {
class MeshRenderer;
}

class ObjectButtonProxy : public eng::Component {
public:
    static constexpr float PRESS_TIME = 0.1f;

    eng::Material PressMtr;
    eng::Vec3 PressOffset{0};
    eng::Material startMtr;
    eng::Ref<eng::MeshRenderer> mr;
    eng::Vec3 startPos{0};
    eng::TweenHandle moveTweener;

    void OnPress();
    void OnRelease();
    bool IsPressed() const { return pressed; }

    // "pressColor": the colour of the material while pressed (the object's own material
    // otherwise); "pressOffset".
    void LoadFields(const eng::Fields& fields) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    // The pointer's ray meets this object's collider first.
    bool PointerOnMe() const;

    bool pressed = false;
    bool hasPressColor = false;
    eng::Vec4 pressColor{1};
};
