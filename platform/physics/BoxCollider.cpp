/*
 * Keeps a box's centre and size; the setters also report the change, so a registered collider gets
 * its shape rebuilt.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/content/Fields.h"

namespace eng {

void BoxCollider::SetCenter(Vec3 value) {
    center = value;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 value) {
    size = value;
    ShapeChanged();
}

void BoxCollider::LoadFields(const Fields& fields) {
    const Vec3 newSize = fields.Vector3("size", Vec3(1));
    // Zero passes, so a box may be flat.
    if (newSize.x < 0 || newSize.y < 0 || newSize.z < 0) fields.Fail("size", "a box cannot have a negative size");
    center = fields.Vector3("center", Vec3(0));
    size = newSize;
    LoadTriggerFlag(fields);
}

}  // namespace eng
