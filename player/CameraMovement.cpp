/*
 * Eases the object towards a fixed offset from the player, using an engine hook that exists only
 * while the component is enabled. Bind must succeed once before any step moves the object.
 */
#include "player/CameraMovement.h"

#include "platform/content/Fields.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

#include <algorithm>

void CameraMovement::LoadFields(const eng::Fields& fields) {
    smooth = fields.Float("smooth", 1.5f);
    if (smooth < 0) fields.Fail("smooth", "must not be negative");
}

void CameraMovement::Awake() { Bind(); }

bool CameraMovement::Bind() {
    if (bound) return true;
    if (!player) {
        eng::SceneObject* tagged = nullptr;
        GameObject().GetScene().ForEachObject(
            [&](eng::SceneObject& o) {
                if (!tagged && o.CompareTag("Player")) tagged = &o;
            },
            false);
        if (tagged) player = tagged->Ref();
    }
    eng::SceneObject* target = player.Get();
    if (!target) return false;  // the player may come later; tried again each step
    // Measured once, at the first successful Bind, so for a player who appears late it is the
    // distance at that moment.
    relCameraPos = GameObject().Position() - target->Position();
    bound = true;
    return true;
}

void CameraMovement::OnEnable() {
    if (hook == 0) hook = eng::Engine::Get().AddHook(eng::FramePhase::FixedStep, [this] { FixedStep(); });
}

void CameraMovement::OnDisable() {
    if (hook != 0 && eng::Engine::Exists()) eng::Engine::Get().RemoveHook(hook);
    hook = 0;
}

void CameraMovement::OnDestroy() { OnDisable(); }

void CameraMovement::FixedStep() {
    if (!Bind()) return;
    eng::SceneObject* target = player.Get();
    if (!target) return;
    const eng::Vec3 position = GameObject().Position();
    // With smooth 1.5 and a step of 0.02 seconds, 0.03 of the remaining way is covered. The upper
    // limit of 1 prevents overshooting on long steps.
    const float t = std::clamp(smooth * eng::Time::DeltaTime(), 0.0f, 1.0f);
    GameObject().SetPosition(position + (target->Position() + relCameraPos - position) * t);
}
