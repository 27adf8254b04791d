#pragma once
// Makes its object and everything below it one body: the colliders there move with it and
// can raise trigger contacts. There is no simulation; bodies move only where the game puts
// them, so every body behaves as a kinematic one. Template field: "isKinematic" bool.
#include "platform/scene/Component.h"

namespace eng {

class Rigidbody : public Component {
public:
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool on) { isKinematic = on; }

    void LoadFields(const Fields& fields) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void TellWorld();
    bool isKinematic = false;
};

}  // namespace eng
