#include "player/CameraItemView.h"

#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

CameraItemView::CameraItemView(eng::SceneObject* itemGO) {
    if (itemGO) ItemGO = itemGO->Ref();
}

CameraItemView::~CameraItemView() {
    moveTW.Kill();
    rotateTW.Kill();
}

bool CameraItemView::Gliding() const { return moveTW.IsActive() || rotateTW.IsActive(); }

void CameraItemView::FollowPlayer() {
    eng::SceneObject* camera = ItemGO.Get();
    eng::SceneObject* character = target.Get();
    if (!camera || !character || Gliding()) return;
    camera->SetPosition(character->Position() + offset);
}

void CameraItemView::MoveToPos(eng::SceneObject* posTF, float moveTime) {
    eng::SceneObject* camera = ItemGO.Get();
    if (!camera || !posTF) return;
    moveTW.Kill();
    rotateTW.Kill();
    moveTW = eng::Tweens::Move(camera, posTF->Position(), moveTime);
    rotateTW = eng::Tweens::Rotate(camera, posTF->EulerAngles(), moveTime).OnComplete([this] {
        eng::SceneObject* cam = ItemGO.Get();
        eng::SceneObject* character = target.Get();
        if (cam && character) offset = cam->Position() - character->Position();
    });
}
