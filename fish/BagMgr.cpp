#include "fish/BagMgr.h"

#include "core/bus/Send.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerMgr.h"
#include "player/TransformHelper.h"

void BagMgr::InitMsg() {
    Send::RegisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &BagMgr::OnFishIntoBox));
    Send::RegisterMsg(SendType::ClearOneBag, BroadcastCallBack(this, &BagMgr::OnClearOneBag));
}

void BagMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &BagMgr::OnFishIntoBox));
    Send::UnregisterMsg(SendType::ClearOneBag, BroadcastCallBack(this, &BagMgr::OnClearOneBag));
}

void BagMgr::Refresh() {
    itemViewList.clear();
    // Without a character (its template failed, which the player controller reports) the bag
    // still counts; it only has no boxes to show.
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    if (eng::SceneObject* character = player ? player->ItemGO.Get() : nullptr) {
        eng::SceneObject* root = TransformHelper::FindChildByRecursion(character, BOX_ROOT);
        if (!root) {
            eng::Log::Error(std::string("BagMgr: the character ") + character->Path() + " has no \"" + BOX_ROOT + "\"");
        } else {
            for (const auto& box : root->Children()) itemViewList.push_back(std::make_shared<BagItemView>(box.get()));
            if (itemViewList.size() < static_cast<std::size_t>(BagData::MAX_COUNT))
                eng::Log::Error("BagMgr: " + root->Path() + " holds " + std::to_string(itemViewList.size()) +
                                " boxes, the bag needs " + std::to_string(BagData::MAX_COUNT));
        }
    }
    bagData = std::make_unique<BagData>();
}

std::shared_ptr<BagItemView> BagMgr::GetCurBox() const {
    const int boxIndex = bagData ? bagData->BoxIndex() : 0;
    return BoxAt(boxIndex > 0 ? boxIndex - 1 : 0);
}

std::shared_ptr<BagItemView> BagMgr::BoxAt(int index) const {
    if (index < 0 || index >= static_cast<int>(itemViewList.size())) return nullptr;
    return itemViewList[static_cast<std::size_t>(index)];
}

void BagMgr::ShowBox(int n) {
    for (int i = 0; i < n; ++i)
        if (const auto box = BoxAt(i))
            if (eng::SceneObject* go = box->ItemGO.Get()) go->SetActive(true);
}

bool BagMgr::CheckBagIsMax() const { return bagData && bagData->IsFull(); }

void BagMgr::OnFishIntoBox(const Payload& payload) {
    const std::string& name = At(payload, 0).AsString();
    if (!bagData) {
        eng::Log::Error("BagMgr: a " + name + " landed before the bag was loaded");
        return;
    }
    bagData->AddBoxFish(name);
    if (const auto box = GetCurBox()) box->BoxShake();
}

void BagMgr::OnClearOneBag(const Payload& payload) {
    if (const auto box = At(payload, 0).AsView<BagItemView>()) box->Clear();
}
