/*
 * Works out the rectangles of UI elements from their anchors and their parents' sizes, and keeps
 * the objects at their anchors. The anchor offset is added into the object's local position, and
 * appliedOffset remembers how much of that position it accounts for. A size may depend on the
 * parent's size, so a full refresh has to run from the root down. The setters go through
 * UiSystem::SetLayoutSetting, while LoadFields writes the members directly.
 */
#include "platform/ui/UiRect.h"

#include "platform/content/Fields.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {
// A root canvas on this object, which then sizes and places the rectangle itself.
Canvas* RootCanvasOn(const SceneObject& object) {
    Canvas* canvas = object.GetComponent<Canvas>();
    // A disabled canvas does not count, and the object's own UiRect then applies.
    return canvas && canvas->Enabled() && canvas->IsRootCanvas() ? canvas : nullptr;
}
}  // namespace

Vec2 UiRect::SizeOf(const SceneObject& object) {
    if (Canvas* canvas = RootCanvasOn(object)) return canvas->Size();
    if (const UiRect* rect = object.GetComponent<UiRect>()) return rect->Size();
    return Vec2(0);
}

Vec2 UiRect::PivotOf(const SceneObject& object) {
    if (RootCanvasOn(object)) return Vec2(0.5f);
    if (const UiRect* rect = object.GetComponent<UiRect>()) return rect->Pivot();
    return Vec2(0.5f);
}

Vec2 UiRect::Size() const {
    if (Canvas* canvas = RootCanvasOn(GameObject())) return canvas->Size();
    // Equal anchors span nothing, so the parent's size is not needed and the walk up the tree ends
    // here.
    if (anchorMin == anchorMax) return sizeDelta;
    const SceneObject* parent = GameObject().Parent();
    const Vec2 parentSize = parent ? SizeOf(*parent) : Vec2(0);
    // Anchors (0, 0) to (1, 1) with a delta of (-40, -40) in a 1080 x 1920 parent give 1040 x
    // 1880.
    return sizeDelta + (anchorMax - anchorMin) * parentSize;
}

// Size() - sizeDelta is the stretched span: to be 1000 wide over a span of 1080, the delta becomes
// -80.
void UiRect::SetSize(Vec2 size) { SetSizeDelta(size - (Size() - sizeDelta)); }

void UiRect::SetSizeDelta(Vec2 delta) { UiSystem::SetLayoutSetting(sizeDelta, delta); }

void UiRect::SetPivot(Vec2 value) { UiSystem::SetLayoutSetting(pivot, value); }

void UiRect::SetAnchors(Vec2 min, Vec2 max) {
    UiSystem::SetLayoutSetting(anchorMin, min);
    UiSystem::SetLayoutSetting(anchorMax, max);
}

Vec2 UiRect::AnchorOffset() const {
    const SceneObject* parent = GameObject().Parent();
    if (!parent) return Vec2(0);
    const Vec2 parentSize = SizeOf(*parent);
    // The pivot picks the matching point between the two anchors; with equal anchors it is the
    // anchor itself.
    const Vec2 reference = anchorMin + (anchorMax - anchorMin) * pivot;
    // Local positions count from the parent's pivot, so that is subtracted. Anchor (0.5, 1) in a
    // 1080 x 1920 parent with a centred pivot gives (0, 960).
    return (reference - PivotOf(*parent)) * parentSize;
}

void UiRect::ApplyAnchors() {
    if (RootCanvasOn(GameObject())) return;
    const Vec2 offset = AnchorOffset();
    if (offset == appliedOffset) return;
    Vec3 local = GameObject().LocalPosition();
    // Adding just the change preserves moves made by other code. If the parent grows from 1920 to
    // 2400 high, a top anchor's offset goes from 960 to 1200 and the object moves up by 240.
    local.x += offset.x - appliedOffset.x;
    local.y += offset.y - appliedOffset.y;
    appliedOffset = offset;
    GameObject().SetLocalPosition(local);
}

void UiRect::RefreshLayout() {
    std::vector<SceneObject*> chain;
    for (SceneObject* o = &GameObject(); o; o = o->Parent()) chain.push_back(o);
    // Parents come first: an offset computed before the canvas is fitted or an ancestor is placed
    // would use old values.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (Canvas* canvas = RootCanvasOn(**it)) canvas->FitToScreen();
        if (UiRect* rect = (*it)->GetComponent<UiRect>()) rect->ApplyAnchors();
    }
}

Vec2 UiRect::AnchoredPosition() {
    // Brings appliedOffset up to date, so that subtracting it leaves just the anchored part.
    ApplyAnchors();
    const Vec3 local = GameObject().LocalPosition();
    return Vec2(local.x, local.y) - appliedOffset;
}

void UiRect::SetAnchoredPosition(Vec2 value) {
    ApplyAnchors();
    Vec3 local = GameObject().LocalPosition();
    local.x = value.x + appliedOffset.x;
    local.y = value.y + appliedOffset.y;
    GameObject().SetLocalPosition(local);
}

std::array<Vec3, 4> UiRect::WorldCorners() {
    RefreshLayout();
    const Vec2 lo = LocalMin(), hi = LocalMax();
    const SceneObject& o = GameObject();
    return {o.TransformPoint(Vec3(lo.x, lo.y, 0)), o.TransformPoint(Vec3(lo.x, hi.y, 0)),
            o.TransformPoint(Vec3(hi.x, hi.y, 0)), o.TransformPoint(Vec3(hi.x, lo.y, 0))};
}

PixelRect UiRect::ScreenRect() {
    const auto corners = WorldCorners();
    PixelRect rect{Vec2(corners[0]), Vec2(corners[0])};
    // Looks at all four corners, since a rotation or a negative scale can make any of them the
    // outermost.
    for (const Vec3& c : corners) {
        rect.min = glm::min(rect.min, Vec2(c));
        rect.max = glm::max(rect.max, Vec2(c));
    }
    return rect;
}

// appliedOffset starts at zero, so the first call adds the whole offset to the template's
// position.
void UiRect::OnEnable() { ApplyAnchors(); }

void UiRect::LoadFields(const Fields& fields) {
    sizeDelta = fields.Vector2("size", Vec2(100, 100));
    pivot = fields.Vector2("pivot", Vec2(0.5f));
    // "anchor" sets both ends at once; "anchorMin" and "anchorMax" override it one by one.
    const Vec2 anchor = fields.Vector2("anchor", Vec2(0.5f));
    anchorMin = fields.Vector2("anchorMin", anchor);
    anchorMax = fields.Vector2("anchorMax", anchor);
    if (anchorMax.x < anchorMin.x || anchorMax.y < anchorMin.y)
        fields.Fail("anchorMax", "must not lie left of or below anchorMin");
}

}  // namespace eng
