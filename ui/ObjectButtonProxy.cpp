/*
 * Polls the pointer on each update and moves a scene object between a rest and a pressed look.
 * LoadFields has to run before Awake, which builds the pressed material from the loaded colour and
 * records the rest position that both tweens are measured from.
 */
#include "ui/ObjectButtonProxy.h"

#include "platform/content/Fields.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Ray.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

void ObjectButtonProxy::LoadFields(const eng::Fields& fields) {
    PressOffset = fields.Vector3("pressOffset", eng::Vec3(0));
    hasPressColor = fields.Has("pressColor");
    pressColor = fields.Color("pressColor", pressColor);
}

void ObjectButtonProxy::Awake() {
    eng::SceneObject& object = GameObject();
    if (eng::MeshRenderer* renderer = object.GetComponent<eng::MeshRenderer>()) {
        mr = renderer->RefAs<eng::MeshRenderer>();
        startMtr = renderer->GetMaterial();
    }
    PressMtr = startMtr;
    if (hasPressColor) PressMtr.color = pressColor;
    // A world position taken once: an object moved later still returns here on release.
    startPos = object.Position();
}

void ObjectButtonProxy::OnPress() {
    pressed = true;
    if (eng::MeshRenderer* renderer = mr.Get()) renderer->SetMaterial(PressMtr);
    // Ends a tween still running, so a quick press and release do not pull the object two ways.
    // Targets are counted from startPos, so repeated presses never add up.
    moveTweener.Kill();
    moveTweener = eng::Tweens::Move(&GameObject(), startPos + PressOffset, PRESS_TIME).SetEase(eng::Ease::InSine);
}

void ObjectButtonProxy::OnRelease() {
    pressed = false;
    if (eng::MeshRenderer* renderer = mr.Get()) renderer->SetMaterial(startMtr);
    moveTweener.Kill();
    moveTweener = eng::Tweens::Move(&GameObject(), startPos, PRESS_TIME).SetEase(eng::Ease::InSine);
}

void ObjectButtonProxy::OnDisable() {
    // A disabled object gets no Update to notice the release, so the rest look is restored here.
    if (pressed) OnRelease();
}

bool ObjectButtonProxy::PointerOnMe() const {
    const eng::Camera* camera = eng::Camera::Main();
    if (!camera) return false;
    const eng::Ray ray = camera->ScreenPointToRay(eng::Input::PointerPosition());
    // The first hit with a collider decides, whether or not it is this object.
    for (const eng::RaycastHit& hit : eng::Physics::RaycastAll(ray.origin, ray.direction, eng::Physics::INFINITE_DISTANCE))
        if (hit.collider) return &hit.collider->GameObject() == &GameObject();
    return false;
}

void ObjectButtonProxy::Update() {
    if (!pressed && eng::Input::PointerPressedThisFrame() && PointerOnMe()) OnPress();
    // Tests only whether the pointer is up, so sliding off the object keeps it pressed.
    if (pressed && !eng::Input::PointerDown()) OnRelease();
}
