#pragma once
// A box volume: centre and size in its object's own units, turned and scaled with it.
// Template fields: "center" [x, y, z], "size" [x, y, z], "isTrigger" bool.
#include "platform/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
public:
    Vec3 Center() const { return center; }
    void SetCenter(Vec3 value);
    Vec3 Size() const { return size; }
    void SetSize(Vec3 value);

    Vec3 LocalCenter() const override { return center; }
    Vec3 LocalSize() const override { return size; }

    void LoadFields(const Fields& fields) override;

private:
    Vec3 center{0};
    Vec3 size{1};
};

}  // namespace eng
