#pragma once
// One fish of a fishing point. For now it holds its state flags and its pond and point, and
// a new fry is put straight at a random spot of its point; the dive, swimming, growing and
// the flight to the bag come with the fish life cycle (until then Feeded, m_Update and
// GetMoveTarget change nothing, and Catched only marks the fish as flying).
#include "fish/FishState.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"

#include <memory>

namespace eng {
class SceneObject;
}
class FishpondView;
class PointInfo;

class FishItemView {
public:
    explicit FishItemView(eng::SceneObject* itemGO);

    // Read by the fishing point and the fishpond to decide what the player may do next.
    FishState State = FishState::None;
    bool IsBest = false;

    eng::SceneObject* ItemGO() const { return itemGO.Get(); }
    std::shared_ptr<FishpondView> GetFishpondView() const { return fishpondView.lock(); }
    std::shared_ptr<PointInfo> GetPointInfo() const { return pointInfo.lock(); }
    float ToBigTime() const { return toBigTime; }

    // Joins a pond and a point; in a pond whose name contains "Big" the fish grows slower.
    void SetFishpondView(const std::shared_ptr<FishpondView>& fishpond, const std::shared_ptr<PointInfo>& point);
    void SetStartPos();
    void SetPos(eng::Vec3 position);
    void GetMoveTarget();
    void m_Update();
    void Feeded();
    void Catched();

private:
    eng::ObjectRef itemGO;
    std::weak_ptr<FishpondView> fishpondView;
    std::weak_ptr<PointInfo> pointInfo;
    eng::Vec3 startScale{1};
    float toBigTime = 0.5f;
};
