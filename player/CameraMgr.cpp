#include "player/CameraMgr.h"

#include "core/bus/Send.h"
#include "core/state/BattleMgr.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerMgr.h"
#include "player/TransformHelper.h"

#include <type_traits>

namespace {

[[maybe_unused]] eng::SceneObject* AsObject(eng::SceneObject* object) { return object; }
[[maybe_unused]] eng::SceneObject* AsObject(const eng::ObjectRef& ref) { return ref.Get(); }

// The character's scene object from the controller's view. The view gains its object with
// the character work; until then there is nothing to follow.
template <class V>
eng::SceneObject* CharacterOf(const V* view) {
    if constexpr (requires { AsObject(view->ItemGO); }) {
        return view ? AsObject(view->ItemGO) : nullptr;
    } else {
        return nullptr;
    }
}

}  // namespace

void CameraMgr::Init() { InitMsg(); }
void CameraMgr::Clear() { ClearMsg(); }

void CameraMgr::InitMsg() {
    Send::RegisterMsg(SendType::CameraMoveToPos, BroadcastCallBack(this, &CameraMgr::OnCameraMoveToPos));
}

void CameraMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::CameraMoveToPos, BroadcastCallBack(this, &CameraMgr::OnCameraMoveToPos));
}

void CameraMgr::Refresh() {
    eng::SceneObject* character = CharacterOf(PlayerMgr::Instance().ItemView());
    eng::SceneObject* startPos = character ? TransformHelper::FindChildByRecursion(character, "CameraStartPos") : nullptr;
    Refresh(character, startPos);
}

void CameraMgr::Refresh(eng::SceneObject* character, eng::SceneObject* startPos) {
    eng::Camera* camera = eng::Camera::Main();
    if (!camera) {
        eng::Log::Error("CameraMgr Refresh: no main camera (an active camera tagged \"MainCamera\")");
        itemView.reset();
        return;
    }
    eng::SceneObject* cameraGO = &camera->GameObject();
    itemView = std::make_shared<CameraItemView>(cameraGO);
    if (startPos) cameraGO->SetPositionAndRotation(startPos->Position(), startPos->Rotation());
    if (character) {
        itemView->target = character->Ref();
        itemView->offset = cameraGO->Position() - character->Position();
    }
}

void CameraMgr::m_Update() {
    if (BattleMgr::Instance().state != BattleState::Game) return;
    if (itemView) itemView->FollowPlayer();
}

void CameraMgr::OnCameraMoveToPos(const Payload& payload) {
    eng::SceneObject* anchor = At(payload, 0).AsObject();
    const float moveTime = At(payload, 1).AsFloat();
    if (itemView) itemView->MoveToPos(anchor, moveTime);
}
