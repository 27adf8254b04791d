#pragma once
// One loaded level: its content root and the named anchors other parts look up, and the
// wobble of the shop house.
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

class LevelInfo {
public:
    // Takes the content under `parent` (world placement kept) and finds its anchors.
    LevelInfo(eng::SceneObject* contentRoot, eng::SceneObject* parent);

    eng::SceneObject* ItemGO() const { return itemGO.Get(); }
    bool IsSucceed() const { return isSucceed; }
    void SetSucceed(bool succeed) { isSucceed = succeed; }

    eng::SceneObject* PlayerBirthPos() const { return playerBirthPos.Get(); }
    eng::SceneObject* BoatOutPoint() const { return boatOutPoint.Get(); }
    eng::SceneObject* BoatInPoint() const { return boatInPoint.Get(); }
    eng::SceneObject* ShopHousePoint() const { return shopHousePoint.Get(); }
    eng::SceneObject* Shop1GoldPoint() const { return shop1GoldPoint.Get(); }
    eng::SceneObject* Shop2GoldPoint() const { return shop2GoldPoint.Get(); }
    eng::SceneObject* ShopHouseGO() const { return shopHouseGO.Get(); }
    eng::Vec3 ShopStartScale() const { return shopStartScale; }

    // Two chains of 0.1 s steps on the house's x and y scale, each ending at the start scale.
    void ShopShake();

private:
    eng::ObjectRef itemGO;
    bool isSucceed = true;
    eng::ObjectRef playerBirthPos;
    eng::ObjectRef boatOutPoint;
    eng::ObjectRef boatInPoint;
    eng::ObjectRef shopHousePoint;
    eng::ObjectRef shop1GoldPoint;
    eng::ObjectRef shop2GoldPoint;
    eng::ObjectRef shopHouseGO;
    eng::Vec3 shopStartScale{1};
};
