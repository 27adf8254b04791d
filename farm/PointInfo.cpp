/*
 * Keeps the fish of one swimming box in a list, steps them and sums them up as a state. AddFish
 * ties a new fish to this point and its pond; fish leave through RemoveFish, which may happen in
 * the middle of m_Update or of a running catch, so both work from snapshots. CheckState must be
 * called after the list changes, as neither adding nor removing updates the state. Positions for
 * fish are drawn from the collider's bounds, one unit inside the edges.
 */
#include "farm/PointInfo.h"

#include "farm/FishpondView.h"
#include "fish/BagData.h"
#include "fish/BagMgr.h"
#include "fish/FishItemView.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

PointInfo::PointInfo(eng::SceneObject* go, int level, std::weak_ptr<FishpondView> pond)
    : fishpondLevel(level), maxFishCount(MaxFishForLevel(level)), fishpondView(std::move(pond)) {
    if (!go) return;
    itemGO = go->Ref();
    if (auto* box = go->GetComponent<eng::BoxCollider>())
        boxCol = box->RefAs<eng::BoxCollider>();
    else
        eng::Log::Error("Fishing point " + go->Path() + " has no BoxCollider; fish have nowhere to swim");
}

// An unlisted level, 3 included, gets 0, so AddFish refuses all fish there.
int PointInfo::MaxFishForLevel(int level) {
    switch (level) {
        case 1:
        case 2: return 6;
        case 4: return 12;
        default: return 0;
    }
}

// boxIndex counts boxes already started, so a part-filled one is given back whole and its fish
// subtracted. If there were 3 boxes of 10, index 1 with 4 fish would leave 20 - 4 + 10 = 26, and
// index 1 with 0 fish would leave 20.
int PointInfo::BagRoom(int boxIndex, int curBoxFishNum) {
    int room = (BagData::MAX_COUNT - boxIndex) * BagData::MAX_FISH_PER_BOX - curBoxFishNum;
    if (curBoxFishNum != 0) room += BagData::MAX_FISH_PER_BOX;
    return room;
}

void PointInfo::AddFish(eng::SceneObject* fishGO) {
    if (!fishGO || static_cast<int>(fishItemList.size()) >= maxFishCount) return;
    auto fish = std::make_shared<FishItemView>(fishGO);
    fishItemList.push_back(fish);
    fish->SetFishpondView(fishpondView.lock(), shared_from_this());
    fish->SetStartPos();
}

void PointInfo::m_Update() {
    // A fish may leave the list during its own step; the snapshot keeps the walk sound.
    const auto fishes = fishItemList;
    for (const auto& fish : fishes) fish->m_Update();
}

void PointInfo::Clear() { fishItemList.clear(); }

void PointInfo::SwitchState(PointState newState) {
    if (state != newState) state = newState;
}

void PointInfo::CheckState() { SwitchState(DeriveState()); }

// The empty check comes first, because all_of is true for an empty list. With a limit of 6, six
// fish outside the moving states give BigFish if all are IsBest, else SmallFish; three fish give
// BigFish on the same condition, else Empty.
PointState PointInfo::DeriveState() const {
    const int count = static_cast<int>(fishItemList.size());
    const auto allBest = [this] {
        return std::all_of(fishItemList.begin(), fishItemList.end(), [](const auto& f) { return f->IsBest; });
    };
    if (count == 0) return PointState::Empty;
    if (count == maxFishCount) {
        const bool moving = std::any_of(fishItemList.begin(), fishItemList.end(), [](const auto& f) {
            return f->State == FishState::BigUp || f->State == FishState::ComeUp || f->State == FishState::FlyToBag;
        });
        return moving ? PointState::Pass : (allBest() ? PointState::BigFish : PointState::SmallFish);
    }
    return allBest() ? PointState::BigFish : PointState::Empty;
}

void PointInfo::RemoveFish(const FishItemView* itemView) {
    auto it = std::find_if(fishItemList.begin(), fishItemList.end(), [itemView](const auto& f) { return f.get() == itemView; });
    if (it != fishItemList.end()) fishItemList.erase(it);
}

void PointInfo::RemoveFish(const std::shared_ptr<FishItemView>& itemView) { RemoveFish(itemView.get()); }

eng::Routine PointInfo::CoCatchFish(std::weak_ptr<PointInfo> weakPoint) {
    // The fish to catch are chosen when the catch starts. Landed fish leave the list while the
    // routine runs, so it follows the fish themselves rather than their places in the list,
    // which would skip the fish that moved up into a place already passed.
    std::vector<std::weak_ptr<FishItemView>> toCatch;
    {
        auto point = weakPoint.lock();
        if (!point) co_return;
        const BagData* bag = BagMgr::Instance().FishBagData();
        if (!bag) {
            eng::Log::Error("CoCatchFish: there is no bag to catch into");
            co_return;
        }
        const int room = BagRoom(bag->BoxIndex(), bag->CurBoxFishNum());
        // With 6 fish and room for 4 the surplus is 2, so the first two in the list stay and the
        // last four are caught; a negative surplus means all fit.
        const int surplus = static_cast<int>(point->fishItemList.size()) - room;
        const auto first = point->fishItemList.begin() + std::max(surplus, 0);
        toCatch.assign(first, point->fishItemList.end());
    }
    for (const auto& weakFish : toCatch) {
        {
            auto point = weakPoint.lock();
            if (!point) co_return;
            const auto fish = weakFish.lock();
            const auto& list = point->fishItemList;
            // One that has landed meanwhile is no longer here: the next one is taken at once.
            if (!fish || std::find(list.begin(), list.end(), fish) == list.end()) continue;
            fish->Catched();
        }
        // The owning pointers are released with the block above, so the wait itself keeps neither
        // point nor fish alive.
        co_await eng::WaitSeconds{CATCH_WAIT_TIME};
    }
}

eng::Bounds PointInfo::Box() const {
    if (const eng::BoxCollider* box = boxCol.Get()) return box->Bounds();
    // Without a collider the box shrinks to a point at the object's position, or at the origin
    // when the object is gone.
    const eng::SceneObject* go = itemGO.Get();
    return eng::Bounds(go ? go->Position() : eng::Vec3(0), eng::Vec3(0));
}

// Corners run in a ring. A box spanning x 0 to 10 and z 0 to 6 gives (1, 5), (9, 5), (9, 1), (1,
// 1) at mid-height.
std::array<eng::Vec3, 4> PointInfo::GetFishpondRange() const {
    const eng::Bounds b = Box();
    const eng::Vec3 lo = b.Min(), hi = b.Max();
    const float midY = (hi.y + lo.y) * 0.5f;
    return {eng::Vec3(lo.x + 1, midY, hi.z - 1), eng::Vec3(hi.x - 1, midY, hi.z - 1), eng::Vec3(hi.x - 1, midY, lo.z + 1),
            eng::Vec3(lo.x + 1, midY, lo.z + 1)};
}

eng::Vec3 PointInfo::GetRandomPoint() const {
    const eng::Bounds b = Box();
    const eng::Vec3 lo = b.Min(), hi = b.Max();
    const float rx = eng::Random::Range(0.0f, (hi.x - 1) - (lo.x + 1));
    const float rz = eng::Random::Range(0.0f, (hi.z - 1) - (lo.z + 1));
    return {lo.x + 1 + rx, (hi.y + lo.y) * 0.5f, lo.z + 1 + rz};
}

eng::Vec3 PointInfo::GetRandomFishBirthPoint() const {
    return GetRandomPoint() - eng::Vec3(0, FishpondView::BIRTH_BOTTOM_Y, 0);
}

void PointInfo::SetFishPoint(FishItemView& fishItem) const { fishItem.SetPos(GetRandomPoint()); }

// Half the longer horizontal side; the height is ignored.
float PointInfo::GetPointRidue() const {
    const eng::Vec3 size = Box().Size();
    return 0.5f * std::max(size.x, size.z);
}
