#pragma once
// The common base of small and big fishponds. A pond owns its fishing points, derives its
// state from theirs, starts scattering, feeding and catching at the point the character
// stands on, tells the character when an action is over, shows its badge, and animates its
// unlock, its merge into a big fishpond and the handing over of its fish.
//
// Make ponds with Create: the points keep a weak reference to their pond, which needs the
// pond's shared owner.
#include "core/bus/View.h"
#include "farm/FishpondState.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Routine.h"
#include "platform/tween/TweenHandle.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class SceneObject;
}
class BigFishpondItemView;
class FishItemView;
class PointInfo;

class FishpondView : public View {
public:
    static constexpr const char* FISHPOND = "Fishpond";
    // How far below a point's centre height new fish enter the water.
    static constexpr float BIRTH_BOTTOM_Y = 2.0f;
    // Seconds between two fry added by one adding routine.
    static constexpr float ADD_FISH_WAIT_TIME = 0.2f;
    // Seconds a merged pond takes to slide into the seam where its big pond shows.
    static constexpr float MERGE_SLIDE_TIME = 0.35f;

    template <class T, class... Args>
    static std::shared_ptr<T> Create(Args&&... args) {
        auto view = std::make_shared<T>(std::forward<Args>(args)...);
        view->InitPoint();
        return view;
    }

    FishpondView(eng::SceneObject* itemGO, int x, int y, int code, int level);
    ~FishpondView() override = default;

    eng::SceneObject* ItemGO() const { return itemGO.Get(); }
    FishpondState State() const { return state; }
    bool IsUnLock() const { return isUnLock; }
    const std::array<int, 2>& Coord() const { return coord; }
    int Code() const { return code; }
    int Level() const { return level; }
    eng::Vec3 StartScale() const { return startScale; }
    eng::BoxCollider* BoxCol() const { return boxCol.Get(); }
    eng::SceneObject* PointRoot() const { return pointRoot.Get(); }
    eng::SceneObject* BorderRoot() const { return borderRoot.Get(); }
    eng::SceneObject* CanvasGO() const { return canvasGO.Get(); }
    const std::vector<std::shared_ptr<PointInfo>>& PointItemList() const { return pointItemList; }

    // One point for each child of "PointRoot", in child order.
    void InitPoint();
    void m_Update();

    void AddFish(const std::shared_ptr<PointInfo>& targetPoint);
    void FeedFish(const std::shared_ptr<PointInfo>& targetPoint);
    void CatchFish(const std::shared_ptr<PointInfo>& targetPoint);
    void CheckFishpondMax();
    void CheckFeedOver();
    void CheckCatchOver();
    // A caught fish of this pond has dropped into its box: it leaves its point, the pond looks
    // at its points again, the catch ends if no point holds a fish any more or if this fish
    // fills the bag, and then the fish is released and the bag counts it (FishIntoBox).
    void LandFish(FishItemView& fish);

    void CheckCurState();
    void SwitchState(FishpondState newState);
    // "Scatter", "Feed", "Catch", or none while nothing can be done.
    std::optional<std::string> GetNextStateString();
    // What GetNextStateString would offer now, worked out without switching the pond or its
    // points (no badge shown, no state a merge holds overwritten): a pond held in Pass offers
    // nothing. For onlookers such as the guide arrow.
    std::optional<std::string> PeekNextStateString() const;
    void ShowFishUI(bool isShow);
    // Hides the border for 1.5 s, so the character can walk across a group being rebuilt.
    void HideCollider();
    std::shared_ptr<PointInfo> GetPointInfo(const eng::SceneObject* pointGO) const;

    virtual void UnLock(float durTime);

    // Merging into a big fishpond.
    void MoveHideFishpond(eng::Vec3 center);
    // Lets go of every fish of the points (they keep their place in the world) and hands them
    // to targetFishpond, which adopts them a little later.
    virtual void FishTransferToBigFishpond(const std::shared_ptr<BigFishpondItemView>& targetFishpond);
    void TransferAddFish(const std::shared_ptr<FishItemView>& fishItem);

protected:
    // The pond as a shared owner (valid once Create has returned).
    std::shared_ptr<FishpondView> Self();
    std::weak_ptr<FishpondView> WeakSelf();
    void SetUnLock(bool value) { isUnLock = value; }

    eng::TweenHandle scaleTW;
    eng::TweenHandle uiScaleTW;

private:
    // The pond's state for these point states: fry first while any point waits for them,
    // feeding only once every point is full, and catching as soon as some point holds grown
    // fish and none holds small ones.
    static FishpondState StateFor(bool anyEmpty, bool anySmall, bool anyBig, bool anyPass);
    // The catch is over: the bag is full (or `arriving` more fish fill it), or no point holds
    // a fish.
    bool CatchIsOver(int arriving) const;
    static std::optional<std::string> ActionFor(FishpondState pondState);
    static eng::Routine CoAddFish(std::weak_ptr<FishpondView> fishpond, std::weak_ptr<PointInfo> point);

    eng::ObjectRef itemGO;
    FishpondState state = FishpondState::Empty;
    bool isUnLock = false;
    std::array<int, 2> coord{};
    int code = 0;
    int level = 0;
    eng::Vec3 startScale{1};
    eng::Ref<eng::BoxCollider> boxCol;
    eng::ObjectRef pointRoot;
    eng::ObjectRef borderRoot;
    eng::ObjectRef canvasGO;
    std::vector<std::shared_ptr<PointInfo>> pointItemList;
};
