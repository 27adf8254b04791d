#pragma once
// One floor tile of the farm grid. It restores its stored record when it is made and pops
// up when its cell is bought; a tile is never locked again.
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"

#include <array>

namespace eng {
class SceneObject;
}

class PlaneItemView {
public:
    static constexpr const char* PLANE = "Plane";

    PlaneItemView(eng::SceneObject* itemGO, int x, int y);

    eng::SceneObject* ItemGO() const { return itemGO.Get(); }
    bool IsUnLock() const { return isUnLock; }
    const std::array<int, 2>& Coord() const { return coord; }
    eng::Vec3 StartScale() const { return startScale; }

    // Shows the tile, records it, counts the unlock and reveals the markers around it.
    void UnLock(float durTime);

private:
    eng::ObjectRef itemGO;
    bool isUnLock = false;
    std::array<int, 2> coord{};
    eng::Vec3 startScale{1};
};
