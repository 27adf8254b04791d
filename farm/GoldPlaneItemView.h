#pragma once
// A price marker on a locked cell: a 3-D number, the gold still to pay. Each payment lowers
// it and is stored at once; the last one hides the marker and unlocks the floor tile (tag
// "Plane") or the small fishpond (tag "Fishpond") of its cell.
#include "platform/render/Text3D.h"
#include "platform/scene/ObjectRef.h"

#include <array>
#include <optional>

namespace eng {
class SceneObject;
}

class GoldPlaneItemView {
public:
    static constexpr const char* GOLD_PLANE = "GoldPlane";

    GoldPlaneItemView(eng::SceneObject* itemGO, int needUnlock);

    eng::SceneObject* ItemGO() const { return itemGO.Get(); }
    int NeedUnLockPlaneNum() const { return needUnLockPlaneNum; }
    const std::array<int, 2>& Coord() const { return coord; }
    eng::Text3D* MoneyText() const { return moneyText.Get(); }
    // The price still to pay, read from the number shown; none when it does not read as one.
    std::optional<int> RemainingPrice() const;

    void SetCoord();
    // Active as asked, but never before enough unlocks have been done.
    void Show(bool active);
    bool IsCanShow() const;
    void UnLocking(int reduceCount) { ToUnLocking(reduceCount); }
    void ToUnLocking(int reduceCount);

private:
    eng::ObjectRef itemGO;
    eng::Ref<eng::Text3D> moneyText;
    std::array<int, 2> coord{};
    int needUnLockPlaneNum = 0;
};
