#include "farm/BigFishpondItemView.h"

#include "core/delay/ToolMgr.h"
#include "core/save/LocalSave.h"
#include "farm/PlaneMgr.h"
#include "fish/FishItemView.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/CameraMgr.h"

#include <algorithm>
#include <cmath>

namespace {

// The small pond an entry names ("23" is the pond at 2-3), or none for an entry that is not
// two digits or names no pond.
std::shared_ptr<FishpondView> ListedPond(const std::string& entry) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (entry.size() != 2 || !digit(entry[0]) || !digit(entry[1])) return nullptr;
    return PlaneMgr::Instance().GetFishpondView(entry[0] - '0', entry[1] - '0');
}

std::string PathOf(const eng::SceneObject* go) { return go ? go->Path() : std::string("(gone)"); }

}  // namespace

BigFishpondItemView::BigFishpondItemView(eng::SceneObject* go, int x, int y, int pondCode, int pondLevel,
                                         std::optional<std::string> need)
    : FishpondView(go, x, y, pondCode, pondLevel) {
    if (need) {
        std::vector<std::string> entries;
        std::size_t start = 0;
        while (true) {
            const std::size_t bar = need->find('_', start);
            entries.push_back(need->substr(start, bar == std::string::npos ? std::string::npos : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        needFishpond = std::move(entries);
    }
    // A locked big fishpond offers nothing until its merge.
    SwitchState(FishpondState::Pass);
    if (IsUnLock()) SwitchState(FishpondState::Empty);
}

std::weak_ptr<BigFishpondItemView> BigFishpondItemView::WeakBig() {
    return std::static_pointer_cast<BigFishpondItemView>(WeakSelf().lock());
}

void BigFishpondItemView::CheckMergeSources() {
    std::string problem;
    if (needFishpond) {
        if (needFishpond->size() != 2)
            problem = "a big fishpond merges exactly two small ponds, and its needFishpond list names " +
                      std::to_string(needFishpond->size());
        for (const std::string& entry : *needFishpond) {
            if (!problem.empty()) break;
            const auto pond = ListedPond(entry);
            if (!pond || pond->Code() != Code())
                problem = "needFishpond entry \"" + entry + "\" names no small fishpond of group " + std::to_string(Code());
        }
    } else {
        const auto group = PlaneMgr::Instance().GetGroupBigFishpondView(Code());
        const auto others = std::count_if(group.begin(), group.end(), [this](const auto& pond) { return pond.get() != this; });
        if (others != 2)
            problem = "a big fishpond without a needFishpond list merges the two other big ponds of group " +
                      std::to_string(Code()) + ", and the group has " + std::to_string(others);
    }
    if (problem.empty()) return;
    canMerge = false;
    eng::Log::Error("Level authoring error at " + PathOf(ItemGO()) + ": " + problem + "; it never merges");
}

bool BigFishpondItemView::CheckIsNeedFishpond(int x, int y) const {
    if (!needFishpond) return true;
    const std::string key = std::to_string(x) + std::to_string(y);
    return std::find(needFishpond->begin(), needFishpond->end(), key) != needFishpond->end();
}

bool BigFishpondItemView::CheckNeedFispondIsActive() const {
    if (!needFishpond) return true;
    return std::all_of(needFishpond->begin(), needFishpond->end(), [](const std::string& entry) {
        const auto pond = ListedPond(entry);
        return pond && pond->ItemGO() && pond->ItemGO()->ActiveSelf();
    });
}

void BigFishpondItemView::AddUnlockCount(int x, int y) {
    if (IsUnLock() || !CheckIsNeedFishpond(x, y)) return;
    unlockFishpondCount += 1;
    if (unlockFishpondCount != static_cast<float>(Level()) || !canMerge || !CheckNeedFispondIsActive()) return;
    SwitchState(FishpondState::Pass);
    // A level-4 pond waits until the level-2 pond completed by the same unlock has shown.
    const bool listed = needFishpond.has_value();
    const float mergeDelay = listed ? NEED_MERGE_DELAY : GROUP_MERGE_DELAY;
    const float checkDelay = listed ? NEED_CHECK_DELAY : GROUP_CHECK_DELAY;
    const auto weak = WeakBig();
    ToolMgr::Instance().DelayCallBack(
        [weak] {
            if (auto pond = weak.lock()) pond->BeginMerge(GROW_TIME);
        },
        mergeDelay);
    ToolMgr::Instance().DelayCallBack(
        [weak] {
            if (auto pond = weak.lock(); pond && pond->IsUnLock()) pond->CheckCurState();
        },
        checkDelay);
    // The player sees the merge from now until the new pond stands at full size; it grows
    // where it stands, the seam of its sources.
    if (eng::SceneObject* go = ItemGO())
        CameraMgr::Instance().ShowMerge(go->Position() + eng::Vec3(0, 8, 0), mergeDelay + SHOW_DELAY + GROW_TIME + CAMERA_LINGER_TIME);
}

void BigFishpondItemView::BeginMerge(float durTime) {
    // The sources' -1 and this pond's 1 reach the store together, so a killed game comes back
    // with either the sources (and merges them again) or this pond, never both or neither.
    LocalSave::Batch batch;
    if (const auto dir = HideGroupFishpond()) UnLock(durTime, *dir);
}

std::vector<std::shared_ptr<FishpondView>> BigFishpondItemView::MergeSources() const {
    std::vector<std::shared_ptr<FishpondView>> sources;
    if (needFishpond) {
        for (const std::string& entry : *needFishpond)
            if (auto pond = ListedPond(entry); pond && pond->ItemGO()) sources.push_back(pond);
    } else {
        for (const auto& pond : PlaneMgr::Instance().GetGroupBigFishpondView(Code()))
            if (pond.get() != this && pond->ItemGO() && pond->ItemGO()->ActiveSelf()) sources.push_back(pond);
    }
    return sources;
}

std::optional<std::string> BigFishpondItemView::HideGroupFishpond() {
    const auto sources = MergeSources();
    if (sources.size() != 2) {
        eng::Log::Error("Fishpond " + PathOf(ItemGO()) + " finds " + std::to_string(sources.size()) +
                        " ponds to merge instead of two; the merge does not start");
        return std::nullopt;
    }
    const auto self = WeakBig().lock();
    for (const auto& source : sources) source->FishTransferToBigFishpond(self);
    const eng::Vec3 first = sources[0]->ItemGO()->Position();
    const eng::Vec3 center = (first + sources[1]->ItemGO()->Position()) * 0.5f;
    for (const auto& source : sources) source->MoveHideFishpond(center);
    return std::abs(first.x - center.x) > std::abs(first.z - center.z) ? "x" : "z";
}

void BigFishpondItemView::UnLock(float durTime, const std::string& dir) {
    if (IsUnLock()) return;
    eng::SceneObject* go = ItemGO();
    if (!go) return;
    SetUnLock(true);
    LocalSave::SetInt(FISHPOND + go->Name(), 1);
    // Timed on the tween clock, like the sources' slide, so the pond shows in the very frame
    // they vanish: never a frame with neither, nor with both.
    eng::Tweens::Float(0.0f, 1.0f, SHOW_DELAY, [](float) {})
        .LinkTo(go)
        .OnComplete([weak = WeakBig(), durTime, dir] {
            if (auto pond = weak.lock()) pond->Show(durTime, dir);
        });
}

void BigFishpondItemView::Show(float durTime, const std::string& dir) {
    eng::SceneObject* go = ItemGO();
    if (!go) return;
    go->SetActive(true);
    // It grows out of the seam where its sources met, along the line they lay on.
    const eng::Axis axis = dir == "x" ? eng::Axis::X : eng::Axis::Z;
    const int i = static_cast<int>(axis);
    eng::Vec3 scale = StartScale();
    scale[i] *= 0.5f;
    go->SetLocalScale(scale);
    scaleTW = eng::Tweens::ScaleAxis(go, axis, StartScale()[i], durTime).SetEase(eng::Ease::OutBounce);
}

void BigFishpondItemView::AddTransferFish(const std::shared_ptr<FishItemView>& fishItem) {
    if (!fishItem) return;
    // The fish belongs to no point while it waits; this pond keeps it until it is adopted.
    transferFishList.push_back(fishItem);
    ToolMgr::Instance().DelayCallBack(
        [weak = WeakBig(), fish = std::weak_ptr<FishItemView>(fishItem)] {
            auto pond = weak.lock();
            auto waiting = fish.lock();
            if (pond && waiting) pond->AdoptTransferFish(waiting);
        },
        ADOPT_DELAY);
}

void BigFishpondItemView::FishTransferToBigFishpond(const std::shared_ptr<BigFishpondItemView>& targetFishpond) {
    FishpondView::FishTransferToBigFishpond(targetFishpond);
    if (!targetFishpond) return;
    // Their own adoption here, still pending, then finds them gone.
    const auto onTheirWay = std::move(transferFishList);
    transferFishList.clear();
    for (const auto& fish : onTheirWay) targetFishpond->AddTransferFish(fish);
}

void BigFishpondItemView::AdoptTransferFish(const std::shared_ptr<FishItemView>& fishItem) {
    const auto it = std::find(transferFishList.begin(), transferFishList.end(), fishItem);
    if (it == transferFishList.end()) return;  // handed back to the pool meanwhile
    transferFishList.erase(it);
    TransferAddFish(fishItem);
}

void BigFishpondItemView::ReleaseTransferFish() {
    const auto fishes = std::move(transferFishList);
    transferFishList.clear();
    // Released as every fish is, so the pool gets them back at fry size with nothing running.
    for (const auto& fish : fishes) fish->Clear();
}
