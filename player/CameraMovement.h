#pragma once
// A self-contained smooth follower: keeps the offset it had to its target at creation and
// closes a fraction smooth x step time of the remaining distance on every physics step.
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"

class CameraMovement : public eng::Component {
public:
    eng::ObjectRef player;          // followed object; none: the object tagged "Player"
    eng::Vec3 relCameraPos{0};      // own position minus the player's, taken at creation
    float smooth = 1.5f;

    // "smooth".
    void LoadFields(const eng::Fields& fields) override;
    // One physics step of the follow (the engine's fixed step calls it while enabled).
    void FixedStep();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Finds the player and records the offset; false while there is none yet.
    bool Bind();

    bool bound = false;
    eng::Engine::HookId hook = 0;
};
