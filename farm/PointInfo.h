#pragma once
// One fishing point of a fishpond: a box of water where the character stands to work. It
// holds its fish, knows its capacity from the pond's level, derives its state from its fish,
// catches its grown fish one by one and hands out random spots inside its box.
#include "farm/PointState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Routine.h"

#include <array>
#include <memory>
#include <vector>

namespace eng {
class SceneObject;
}
class FishItemView;
class FishpondView;

class PointInfo : public std::enable_shared_from_this<PointInfo> {
public:
    // Seconds between two caught fish.
    static constexpr float CATCH_WAIT_TIME = 0.15f;

    // The point object's own box collider is taken, not added: the pond template supplies it.
    PointInfo(eng::SceneObject* itemGO, int fishpondLevel, std::weak_ptr<FishpondView> fishpondView);

    // The fish of this point, in the order they were added.
    std::vector<std::shared_ptr<FishItemView>> fishItemList;

    eng::SceneObject* ItemGO() const { return itemGO.Get(); }
    PointState State() const { return state; }
    int FishpondLevel() const { return fishpondLevel; }
    int MaxFishCount() const { return maxFishCount; }
    std::shared_ptr<FishpondView> GetFishpondView() const { return fishpondView.lock(); }
    eng::BoxCollider* GetBoxCollider() const { return boxCol.Get(); }

    // Fish a point of a pond of that level holds: 6 at levels 1 and 2, 12 at level 4, else 0.
    static int MaxFishForLevel(int fishpondLevel);
    // Fish the bag can still take: the empty boxes, plus what the top box still takes.
    static int BagRoom(int boxIndex, int curBoxFishNum);

    // Adopts a fish object from the pool; a full point adopts nothing.
    void AddFish(eng::SceneObject* fishGO);
    void m_Update();
    // Forgets every fish (their objects are left alone).
    void Clear();
    void SwitchState(PointState newState);
    bool IsMaxFish() const { return static_cast<int>(fishItemList.size()) == maxFishCount; }
    void CheckState();
    // The state CheckState would switch to, from the fish as they are now.
    PointState DeriveState() const;
    void RemoveFish(const std::shared_ptr<FishItemView>& itemView);
    void RemoveFish(const FishItemView* itemView);

    // The catching routine: catches the last fish of the list that fit into the bag, one
    // every CATCH_WAIT_TIME, in list order; fish that have left the point meanwhile are passed
    // over. Several may run at once: a fish already flying is not caught again.
    static eng::Routine CoCatchFish(std::weak_ptr<PointInfo> point);

    // Geometry, in world space, from the world bounds of the box.
    std::array<eng::Vec3, 4> GetFishpondRange() const;
    eng::Vec3 GetRandomPoint() const;
    eng::Vec3 GetRandomFishBirthPoint() const;
    void SetFishPoint(FishItemView& fishItem) const;
    float GetPointRidue() const;

private:
    eng::Bounds Box() const;

    eng::ObjectRef itemGO;
    PointState state = PointState::Empty;
    int fishpondLevel = 0;
    int maxFishCount = 0;
    std::weak_ptr<FishpondView> fishpondView;
    eng::Ref<eng::BoxCollider> boxCol;
};
