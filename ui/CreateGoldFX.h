#pragma once
// Coins flying between the HUD's gold icon and points in the world.
#include "core/Singleton.h"

namespace eng {
class SceneObject;
}

class CreateGoldFX : public Singleton<CreateGoldFX> {
public:
    // One coin from the gold icon to `targetPos`. The coin flight is not built yet: nothing flies.
    void FlyToOneByOneLoop(eng::SceneObject* targetPos, float oneFlyTime, float delay);
};
