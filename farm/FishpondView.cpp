/*
 * Drives a pond's round of scattering, feeding and catching from the states of its points.
 * AddFish, FeedFish and CatchFish each refresh the state through CheckCurState and go ahead only
 * when the pond and the target point both stand at the matching stage; once nothing is left to do,
 * the player is sent Idle. The save record under FISHPOND plus the object's name links the
 * constructor, UnLock and MoveHideFishpond: 1 is bought, -1 is merged, 0 is no record. Scene
 * objects are held as references and fetched again at each use, because routines, tweens and
 * delayed callbacks run after the call that started them.
 */
#include "farm/FishpondView.h"

#include "core/asset/ObjectPool.h"
#include "core/asset/PlayFxProxy.h"
#include "core/bus/Send.h"
#include "core/delay/CoDelegator.h"
#include "core/delay/ToolMgr.h"
#include "core/save/LocalSave.h"
#include "farm/BigFishpondItemView.h"
#include "farm/PointInfo.h"
#include "fish/BagData.h"
#include "fish/BagMgr.h"
#include "fish/FishItemView.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerMgr.h"
#include "player/PlayerState.h"

#include <algorithm>

namespace {

// A missing child is logged once here and leaves an empty reference; InitPoint, ShowFishUI and
// HideCollider test for that and do nothing.
eng::ObjectRef ChildRef(eng::SceneObject* pond, const char* name) {
    eng::SceneObject* child = pond->Find(name);
    if (!child) eng::Log::Error("Fishpond " + pond->Path() + " has no child \"" + name + "\"");
    return child ? child->Ref() : eng::ObjectRef{};
}

void SendPlayerIdle() { Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Idle}); }

}  // namespace

FishpondView::FishpondView(eng::SceneObject* go, int x, int y, int pondCode, int pondLevel)
    : coord{x, y}, code(pondCode), level(pondLevel) {
    if (!go) return;
    itemGO = go->Ref();
    // Must be read before any animation touches the object, since UnLock shrinks it to zero and
    // grows it back to this value.
    startScale = go->LocalScale();
    boxCol = go->GetOrAddComponent<eng::BoxCollider>()->RefAs<eng::BoxCollider>();
    canvasGO = ChildRef(go, "Canvas");
    pointRoot = ChildRef(go, "PointRoot");
    borderRoot = ChildRef(go, "BorderRoot");

    const int stored = LocalSave::GetRecord(FISHPOND + go->Name());
    if (stored == 1) {
        isUnLock = true;
        go->SetActive(true);
        go->SetLocalScale(startScale);
    } else if (stored == 0) {
        // No record yet: the level's authored visibility decides, and only a shown pond is recorded.
        isUnLock = go->ActiveSelf();
        if (isUnLock) LocalSave::SetInt(FISHPOND + go->Name(), 1);
    } else {
        // Merged into a big fishpond: it counts as bought but stays out of sight.
        isUnLock = true;
        go->SetActive(false);
    }
    state = FishpondState::Empty;
}

std::shared_ptr<FishpondView> FishpondView::Self() {
    return std::static_pointer_cast<FishpondView>(shared_from_this());
}

// Gives an empty pointer while the pond has no shared owner, where Self would throw
// std::bad_weak_ptr. That is why the points are built by InitPoint and not in the constructor.
std::weak_ptr<FishpondView> FishpondView::WeakSelf() {
    return std::static_pointer_cast<FishpondView>(weak_from_this().lock());
}

void FishpondView::InitPoint() {
    // Cleared first so that a second call rebuilds the points instead of doubling them.
    pointItemList.clear();
    eng::SceneObject* root = pointRoot.Get();
    if (!root) return;
    const auto children = root->Children();
    for (const auto& child : children)
        pointItemList.push_back(std::make_shared<PointInfo>(child.get(), level, WeakSelf()));
}

void FishpondView::m_Update() {
    // The copy keeps the points alive and the loop valid even if a step changes pointItemList.
    const auto points = pointItemList;
    for (const auto& point : points) point->m_Update();
}

// The order of the tests decides. Empty and grown points together give BigFish, but one small
// point beside them turns that into Empty, so scattering comes first. With no empty point, any
// small one gives SmallFish, and a Pass point next to a grown one holds the whole pond in Pass. A
// pond without points also ends in Pass.
FishpondState FishpondView::StateFor(bool e, bool s, bool b, bool p) {
    if (e) return (!s && b) ? FishpondState::BigFish : FishpondState::Empty;
    if (s) return FishpondState::SmallFish;
    if (b) return p ? FishpondState::Pass : FishpondState::BigFish;
    return FishpondState::Pass;
}

namespace {

// Which point states occur: empty, small fish, big fish, pass.
struct PointStates {
    bool e = false, s = false, b = false, p = false;
    void Add(PointState pointState) {
        switch (pointState) {
            case PointState::Empty: e = true; break;
            case PointState::SmallFish: s = true; break;
            case PointState::BigFish: b = true; break;
            case PointState::Pass: p = true; break;
        }
    }
};

}  // namespace

void FishpondView::CheckCurState() {
    PointStates seen;
    for (const auto& point : pointItemList) {
        // Each point is refreshed before its state is counted; PeekNextStateString uses
        // DeriveState instead, so that looking changes nothing.
        point->CheckState();
        seen.Add(point->State());
    }
    SwitchState(StateFor(seen.e, seen.s, seen.b, seen.p));
}

std::optional<std::string> FishpondView::PeekNextStateString() const {
    if (state == FishpondState::Pass) return std::nullopt;
    PointStates seen;
    for (const auto& point : pointItemList) seen.Add(point->DeriveState());
    return ActionFor(StateFor(seen.e, seen.s, seen.b, seen.p));
}

void FishpondView::SwitchState(FishpondState newState) {
    // Without this return, every check of an already empty pond would restart the badge's scale
    // tween.
    if (newState == state) return;
    if (newState == FishpondState::Empty) ShowFishUI(true);
    state = newState;
}

std::optional<std::string> FishpondView::GetNextStateString() {
    CheckCurState();
    return ActionFor(state);
}

std::optional<std::string> FishpondView::ActionFor(FishpondState pondState) {
    switch (pondState) {
        case FishpondState::Empty: return "Scatter";
        case FishpondState::SmallFish: return "Feed";
        case FishpondState::BigFish: return "Catch";
        case FishpondState::Pass: return std::nullopt;
    }
    return std::nullopt;
}

void FishpondView::ShowFishUI(bool isShow) {
    // Stops a tween still running the other way, so that two of them do not fight over the canvas
    // scale.
    uiScaleTW.Kill();
    eng::SceneObject* canvas = canvasGO.Get();
    if (!canvas) return;
    uiScaleTW = eng::Tweens::Scale(canvas, isShow ? eng::Vec3(1) : eng::Vec3(0), 0.25f);
}

void FishpondView::AddFish(const std::shared_ptr<PointInfo>& targetPoint) {
    if (!targetPoint) return;
    CheckCurState();
    // Both tests matter: with one empty point and one grown point the pond is at BigFish, so
    // scattering at the empty point is refused until the grown fish are gone.
    if (targetPoint->State() != PointState::Empty || state != FishpondState::Empty) return;
    if (PlayerItemView* player = PlayerMgr::Instance().ItemView()) {
        player->waterTimer = 0;
        player->ShowWater(true);
    }
    CoDelegator::Coroutine(CoAddFish(WeakSelf(), targetPoint));
}

// Adds one fish per round, with i counting rounds from the fish already present. With room for 5
// and 2 there, rounds 2, 3 and 4 may add a fish, and i = 5 ends the routine after 0.6 seconds of
// waiting. Because i rises even when the pool gives nothing or the point is already full, the
// routine still comes to an end.
eng::Routine FishpondView::CoAddFish(std::weak_ptr<FishpondView> weakPond, std::weak_ptr<PointInfo> weakPoint) {
    int i = 0;
    {
        auto point = weakPoint.lock();
        if (!point) co_return;
        i = static_cast<int>(point->fishItemList.size());
    }
    while (true) {
        {
            // Locked anew each round and released before the wait, so this routine does not keep a
            // discarded pond or point alive; it ends when either is gone.
            auto pond = weakPond.lock();
            auto point = weakPoint.lock();
            if (!pond || !point) co_return;
            if (i >= point->MaxFishCount()) {
                pond->CheckFishpondMax();
                co_return;
            }
            // Other routines may have filled the point meanwhile; each keeps its own count.
            eng::SceneObject* go = pond->ItemGO();
            if (go && static_cast<int>(point->fishItemList.size()) < point->MaxFishCount()) {
                if (eng::SceneObject* fish = ObjectPool::Instance().Get(go->Tag(), go, false)) point->AddFish(fish);
            }
        }
        co_await eng::WaitSeconds{ADD_FISH_WAIT_TIME};
        ++i;
    }
}

// Looks at all points and not only the one just filled: the player stays at work while any of them
// is still Empty.
void FishpondView::CheckFishpondMax() {
    const bool anyEmpty = std::any_of(pointItemList.begin(), pointItemList.end(),
                                      [](const auto& point) { return point->State() == PointState::Empty; });
    if (!anyEmpty) SendPlayerIdle();
}

void FishpondView::FeedFish(const std::shared_ptr<PointInfo>& targetPoint) {
    if (!targetPoint) return;
    CheckCurState();
    if (targetPoint->State() != PointState::SmallFish || state != FishpondState::SmallFish) return;
    // A copy, so that a fish which alters the point's list while being fed cannot break the loop.
    const auto fishes = targetPoint->fishItemList;
    for (const auto& fish : fishes) fish->Feeded();
    CheckFeedOver();
}

// Feeding goes on while any point of the pond has a fish that is still swimming and not yet at its
// best; fish in other states do not hold it up.
void FishpondView::CheckFeedOver() {
    for (const auto& point : pointItemList)
        for (const auto& fish : point->fishItemList)
            if (!fish->IsBest && fish->State == FishState::Swim) return;
    SendPlayerIdle();
}

void FishpondView::CatchFish(const std::shared_ptr<PointInfo>& targetPoint) {
    if (!targetPoint) return;
    CheckCurState();
    if (targetPoint->State() == PointState::BigFish && state == FishpondState::BigFish)
        CoDelegator::Coroutine(PointInfo::CoCatchFish(targetPoint));
}

void FishpondView::CheckCatchOver() {
    if (CatchIsOver(0)) SendPlayerIdle();
}

// With arriving = 0 the bag is judged as it stands. With arriving = 1, room for a single fish
// already counts as full, because the landing fish will take it. Without bag data only the
// remaining fish decide.
bool FishpondView::CatchIsOver(int arriving) const {
    if (BagMgr::Instance().CheckBagIsMax()) return true;
    const BagData* bag = BagMgr::Instance().FishBagData();
    if (bag && arriving > 0 && PointInfo::BagRoom(bag->BoxIndex(), bag->CurBoxFishNum()) <= arriving) return true;
    return std::none_of(pointItemList.begin(), pointItemList.end(),
                        [](const auto& point) { return !point->fishItemList.empty(); });
}

void FishpondView::LandFish(FishItemView& fish) {
    // Keeps the fish alive to the end of the method, since RemoveFish may drop the last other
    // owner.
    const auto keep = fish.shared_from_this();
    eng::SceneObject* go = fish.ItemGO();
    if (!go) return;
    // Copied before Clear lets go of the fish, because the message at the end still needs the
    // name.
    const std::string name = go->Name();
    if (const auto point = fish.GetPointInfo()) point->RemoveFish(&fish);
    CheckCurState();
    // Looked at once, for the bag as it will be with this fish in it, and told before the bag
    // counts it, as an emptied pond has always been told.
    if (CatchIsOver(1)) SendPlayerIdle();
    fish.Clear();
    Send::SendMsg(SendType::FishIntoBox, {name});
}

void FishpondView::HideCollider() {
    eng::SceneObject* border = borderRoot.Get();
    if (!border) return;
    border->SetActive(false);
    // The callback holds only the border's reference, so it needs no living pond and does nothing
    // if the border is gone.
    ToolMgr::Instance().DelayCallBack(
        [ref = borderRoot] {
            if (eng::SceneObject* b = ref.Get()) b->SetActive(true);
        },
        1.5f);
}

std::shared_ptr<PointInfo> FishpondView::GetPointInfo(const eng::SceneObject* pointGO) const {
    if (!pointGO) return nullptr;
    for (const auto& point : pointItemList)
        if (point->ItemGO() == pointGO) return point;
    return nullptr;
}

void FishpondView::UnLock(float durTime) {
    if (isUnLock) return;
    eng::SceneObject* go = itemGO.Get();
    if (!go) return;
    isUnLock = true;
    // Saved before the animation starts, so a game closed while the pond is still growing loads it
    // as bought.
    LocalSave::SetInt(FISHPOND + go->Name(), 1);
    go->SetActive(true);
    go->SetLocalScale(eng::Vec3(0));
    scaleTW = eng::Tweens::Scale(go, startScale, durTime).SetEase(eng::Ease::OutBounce);
}

void FishpondView::MoveHideFishpond(eng::Vec3 center) {
    // Ends an unlock animation that may still be running, leaving the slide as the only tween this
    // pond has on its object.
    scaleTW.Kill();
    for (const auto& point : pointItemList) point->Clear();
    // The effect starts 0.25 seconds in, 0.1 before the slide ends and the pond is hidden. It is
    // scheduled ahead of the object check, so it plays even if the pond's object is gone.
    ToolMgr::Instance().DelayCallBack(
        [center] {
            if (eng::SceneObject* fx = PlayFxProxy::Instance().PlayFx("FX_LevelUp", center + eng::Vec3(0, 15, 0), 3.0f))
                fx->SetEulerAngles(eng::Vec3(-90, 0, 0));
        },
        0.25f);
    eng::SceneObject* go = itemGO.Get();
    if (!go) return;
    // Recorded as merged when the slide starts, together with the big pond's own record (the
    // merge writes both in one batch): a game killed during the slide must not bring this
    // pond back beside the big one.
    LocalSave::SetInt(FISHPOND + go->Name(), -1);
    eng::Tweens::Move(go, center, MERGE_SLIDE_TIME).OnComplete([ref = itemGO] {
        if (eng::SceneObject* pond = ref.Get()) pond->SetActive(false);
    });
}

void FishpondView::FishTransferToBigFishpond(const std::shared_ptr<BigFishpondItemView>& targetFishpond) {
    if (!targetFishpond) return;
    // The lists are copied at both levels, so handing a fish over cannot upset the loops if it
    // changes them.
    const auto points = pointItemList;
    for (const auto& point : points) {
        const auto fishes = point->fishItemList;
        for (const auto& fish : fishes) {
            if (eng::SceneObject* go = fish->ItemGO()) go->SetParent(nullptr, true);
            targetFishpond->AddTransferFish(fish);
        }
    }
}

void FishpondView::TransferAddFish(const std::shared_ptr<FishItemView>& fishItem) {
    if (!fishItem) return;
    eng::SceneObject* fishGO = fishItem->ItemGO();
    if (!fishGO) return;
    // Takes the first point with room, in child order, so earlier points fill up before later ones
    // get a fish.
    auto point = std::find_if(pointItemList.begin(), pointItemList.end(), [](const auto& p) { return !p->IsMaxFish(); });
    eng::SceneObject* go = itemGO.Get();
    if (point == pointItemList.end() || !go) {
        // The ponds merged into this one held more fish than its points take (or the player
        // filled them first): the fish has nowhere to live, so it goes back to the pool.
        eng::Log::Warning("Fishpond " + (go ? go->Path() : std::string("(gone)")) +
                          " has no free fishing point for a fish it takes over; the fish goes back to the pool");
        fishItem->Clear();
        return;
    }
    (*point)->fishItemList.push_back(fishItem);
    (*point)->SetFishPoint(*fishItem);
    fishItem->SetFishpondView(Self(), *point);
    fishGO->SetParent(go, true);
    // The fish asks for its next swim target only after 1.5 seconds, and the weak pointer lets it
    // be released in the meantime.
    ToolMgr::Instance().DelayCallBack(
        [weak = std::weak_ptr<FishItemView>(fishItem)] {
            if (auto fish = weak.lock()) fish->GetMoveTarget();
        },
        1.5f);
}
