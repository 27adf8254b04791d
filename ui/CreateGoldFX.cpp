#include "ui/CreateGoldFX.h"

void CreateGoldFX::FlyToOneByOneLoop(eng::SceneObject*, float, float) {}
