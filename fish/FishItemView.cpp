#include "fish/FishItemView.h"

#include "farm/FishpondView.h"
#include "farm/PointInfo.h"
#include "platform/scene/SceneObject.h"

FishItemView::FishItemView(eng::SceneObject* go) {
    if (!go) return;
    itemGO = go->Ref();
    startScale = go->LocalScale();
}

void FishItemView::SetFishpondView(const std::shared_ptr<FishpondView>& fishpond, const std::shared_ptr<PointInfo>& point) {
    fishpondView = fishpond;
    pointInfo = point;
    eng::SceneObject* pond = fishpond ? fishpond->ItemGO() : nullptr;
    if (pond && pond->Name().find("Big") != std::string::npos) toBigTime *= 1.5f;
}

void FishItemView::SetStartPos() {
    if (auto point = pointInfo.lock()) SetPos(point->GetRandomPoint());
}

void FishItemView::SetPos(eng::Vec3 position) {
    if (eng::SceneObject* go = itemGO.Get()) go->SetPosition(position);
}

void FishItemView::GetMoveTarget() {}

void FishItemView::m_Update() {}

void FishItemView::Feeded() {}

void FishItemView::Catched() {
    if (State != FishState::FlyToBag) State = FishState::FlyToBag;
}
