#pragma once
// One fodder pellet: thrown from the character's feeding point in an arc onto the water in
// front of it, it bobs on the surface until its life is over or a fish eats it, then shrinks
// away and goes back to the object pool. Its life counts from the throw, so the flight counts
// too; a pellet that lands beside the point the character works at lives only a second.
#include "core/bus/View.h"
#include "farm/FodderState.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"

namespace eng {
class SceneObject;
}

class FodderItemView : public View {
public:
    // Degrees either side of straight ahead a pellet may fly.
    static constexpr float MAX_ANGLE = 60.0f;
    // How much shorter or longer than the pond's throw distance a pellet may fly.
    static constexpr float DIS_OFFSET = 2.0f;
    // Bobbing: as high and as low as this about the water, at this many units a second.
    static constexpr float MAX_FLOAT = 0.3f;
    static constexpr float FLOAT_MUL = 0.35f;
    // Life of a pellet that lands outside the character's fishing point.
    static constexpr float SHORT_LIFE = 1.0f;
    // Seconds a removed pellet takes to shrink away.
    static constexpr float CLEAR_TIME = 1.0f;

    // Moves the pellet object to the character's feeding point.
    explicit FodderItemView(eng::SceneObject* itemGO);

    eng::SceneObject* ItemGO() const { return itemGO.Get(); }
    FodderState State() const { return state; }
    bool IsCreated() const { return isCreated; }
    int FloatSymble() const { return floatSymble; }
    int TargetFishpondLevel() const { return targetFishpondLevel; }
    float LifeCycleTimer() const { return lifeCycleTimer; }
    float MaxLifeCycle() const { return maxLifeCycle; }
    // Floating and not yet taken away: worth a fish's swim.
    bool CanBeEaten() const { return state == FodderState::Float && !cleared; }

    // Seconds a pellet thrown at a pond of that level lives: 2.5, 3.5 or 4.5 at levels 1, 2
    // and 4; 0 for a level that gets no fodder.
    static float LifeForLevel(int fishpondLevel);

    void m_Update();
    // Counts the life; at its end asks the fodder manager to take the pellet away.
    void LifeCycle();
    // The bobbing on the water.
    void Float();
    void SwitchState(FodderState newState);
    // The throw: an arc from where the pellet is to GetRandomTargetPos.
    void SetInSola();
    eng::Vec3 GetRandomTargetPos();
    void SetFishpondLevel(int fishpondLevel);
    // Shrinks the pellet away and hands its object back to the pool; a second call does nothing.
    void Clear();

private:
    eng::ObjectRef itemGO;
    FodderState state = FodderState::None;
    bool isCreated = false;
    int floatSymble = -1;
    int targetFishpondLevel = 0;
    float lifeCycleTimer = 0;
    float maxLifeCycle = 0;
    bool cleared = false;
};
