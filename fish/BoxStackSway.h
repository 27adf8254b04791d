#pragma once
// The stack of boxes on the farmer's back sways with his motion: when he sets off the top
// lags behind, when he stops it swings on and settles, when he turns it leans out. A damped
// spring is driven by his acceleration in his own frame; each box of the stack (the children
// of the object this sits on, "BoxRoot") leans by its share of the bend, more the higher it
// is, and stays where it was authored while he stands still. Only the look changes: the
// boxes' places in the stack, their count and what flies into them are the bag's.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

#include <vector>

namespace eng {
class SceneObject;
}

class BoxStackSway : public eng::Component {
public:
    // How far the top of a full stack may lean, in units, and how the spring behaves.
    float maxLean = 0.9f;      // "maxLean"
    float stiffness = 60.0f;   // "stiffness", per second squared
    float damping = 7.0f;      // "damping", per second
    float response = 0.035f;   // "response": lean per unit of acceleration

    // "maxLean", "stiffness", "damping", "response".
    void LoadFields(const eng::Fields& fields) override;

    // The lean of the top now (x to the farmer's right, z ahead of him), in units.
    eng::Vec2 Lean() const { return lean; }

    // Once a frame, right after the farmer has moved and before the fish in the air aim at
    // their boxes (the start-up component calls it): follows his motion over `dt`.
    void Step(float dt);
    // The sway of the character's stack, if it has one.
    static BoxStackSway* Of(eng::SceneObject* character);

protected:
    void Start() override;

private:
    void Apply();

    std::vector<eng::Vec3> basePositions;  // each box's authored local position
    float height = 1;                      // of the highest box above the root
    eng::Vec3 lastPosition{0};
    eng::Vec3 lastVelocity{0};
    bool primed = false;
    eng::Vec2 lean{0}, leanSpeed{0};
};
