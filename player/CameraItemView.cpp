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
    const eng::Vec3 destination = posTF->Position();
    moveTW = eng::Tweens::Move(camera, destination, moveTime);
    // Taken from where the glide ends, not where the camera is: the two tweens of one glide
    // may finish in either order within the frame.
    rotateTW = eng::Tweens::Rotate(camera, posTF->EulerAngles(), moveTime).OnComplete([this, destination] {
        eng::SceneObject* character = target.Get();
        if (ItemGO.Get() && character) offset = destination - character->Position();
    });
}
