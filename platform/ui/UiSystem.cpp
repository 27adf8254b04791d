/*
 * Keeps the active canvases laid out, builds the frame's draw list from them and turns pointer
 * input into calls on handler components. Drawing and hit tests read one cached tree, which is
 * brought up to date on access; canvases that come or go and changed layout settings make it be
 * built again. A pointer event is first resolved to a hit object, UI before world, and handlers
 * are then searched from that object up through its parents. The press, drag and hover targets
 * carry a gesture from its down event through moves to its up event. The coordinate conversions
 * are static: they refresh the layout of the element they are given and do not use the tree.
 */
#include "platform/ui/UiSystem.h"

#include "platform/base/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRect.h"

#include <algorithm>
#include <exception>

namespace eng {

namespace {

// Layout runs just before the input system applies this frame's events.
constexpr int LAYOUT_HOOK_ORDER = InputSystem::HOOK_ORDER - 1;

// Sibling indices from the scene root down, for ordering canvases of equal sort order.
std::vector<int> HierarchyKey(const SceneObject& object) {
    std::vector<int> key;
    for (const SceneObject* o = &object; o; o = o->Parent()) key.push_back(o->SiblingIndex());
    // The climb collects indices from the object upwards, so they are turned round to compare from
    // the root down. The third child of the second root object gets {1, 2}; its parent's key {1}
    // is a prefix and so sorts before it.
    std::reverse(key.begin(), key.end());
    return key;
}

// A disabled handler does not count, so the search in FindHandler passes over it to the ancestors.
template <class Handler>
bool Handles(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (c->IsActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

// The object itself or its nearest ancestor with an active handler of that kind.
template <class Handler>
SceneObject* FindHandler(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->Parent())
        if (!o->IsDestroyed() && Handles<Handler>(*o)) return o;
    return nullptr;
}

// Calls `call` on every active component of `object` implementing Handler. A handler that
// throws is logged; the others still run.
template <class Handler, class Call>
bool Execute(SceneObject* object, Call&& call) {
    if (!object || object->IsDestroyed()) return false;
    bool handled = false;
    const auto components = object->Components();  // copy: a handler may add components
    for (const auto& c : components) {
        // Tested as the loop reaches each component, so one that an earlier handler has just
        // disabled is skipped.
        if (!c->IsActiveAndEnabled()) continue;
        auto* handler = dynamic_cast<Handler*>(c.get());
        if (!handler) continue;
        // Set before the call: a handler that throws still counts as having handled the event.
        handled = true;
        try {
            call(*handler);
        } catch (const std::exception& e) {
            Log::Error("Exception in a pointer handler on " + object->Path() + ": " + e.what());
        }
    }
    return handled;
}

}  // namespace

UiSystem::UiSystem() : aliveToken(std::make_shared<int>(0)) {
    Engine& engine = Engine::Get();
    layoutHook = engine.AddHook(FramePhase::Input, [this] { Layout(); }, LAYOUT_HOOK_ORDER);
    // The listener must hold the token weakly. A shared copy would keep it alive after the
    // destructor's reset, and the check would go on passing with a dangling `this`.
    std::weak_ptr<int> alive = aliveToken;
    engine.Service<InputSystem>().AddPointerListener([this, alive](const PointerChange& change) {
        if (alive.lock()) HandlePointer(change);
    });
}

UiSystem::~UiSystem() {
    // The input system may already be gone at engine teardown; the token silences our
    // listener instead of reaching into it.
    aliveToken.reset();
    if (Engine::Exists()) Engine::Get().RemoveHook(layoutHook);
}

// --- Canvases ----------------------------------------------------------------------------

void UiSystem::AddCanvas(Canvas& canvas) {
    // Adding a canvas twice changes nothing and leaves the built trees valid.
    for (const auto& c : canvases)
        if (c.Is(&canvas)) return;
    canvases.push_back(canvas.RefAs<Canvas>());
    tree.SettingsChanged();
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
    // Also sweeps out references whose canvas is gone.
    std::erase_if(canvases, [&canvas](const Ref<Canvas>& c) { return !c || c.Is(&canvas); });
    tree.SettingsChanged();
}

std::vector<Canvas*> UiSystem::SortedCanvases() const {
    struct Entry {
        Canvas* canvas;
        int order;
        std::vector<int> key;
    };
    std::vector<Entry> entries;
    for (const auto& ref : canvases) {
        Canvas* c = ref.Get();
        // A nested canvas that does not sort on its own is left out here; its elements are drawn
        // as part of the canvas around it.
        if (!c || !c->IsActiveAndEnabled() || !c->IsSortingRoot()) continue;
        entries.push_back({c, c->EffectiveSortOrder(), HierarchyKey(c->GameObject())});
    }
    // Lower orders come first, so they are drawn further back. With orders 0, 5 and 0 and keys
    // {2}, {0} and {1}, the result is {1}, {2}, {0}.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.order != b.order ? a.order < b.order : a.key < b.key;
    });
    std::vector<Canvas*> result;
    for (const Entry& e : entries) result.push_back(e.canvas);
    return result;
}

void UiSystem::Layout() { (void)Tree(); }

void UiSystem::LayoutSettingsChanged() {
    if (!Engine::Exists()) return;
    if (UiSystem* ui = Engine::Get().FindService<UiSystem>()) ui->tree.SettingsChanged();
}

// The canvases are passed as a callable, so the sorting is paid for only when the tree has
// something to rebuild. This runs from const readers too, which is why the tree is mutable.
UiTree& UiSystem::Tree() const {
    const Scene& scene = Engine::Get().GetScene();
    tree.Update(scene, [this] { return SortedCanvases(); });
    return tree;
}

std::vector<UiSystem::Element> UiSystem::Collect() const {
    std::vector<Element> out;
    Tree().AppendElements(out);
    return out;
}

// --- Drawing -------------------------------------------------------------------------------

UiDrawList UiSystem::BuildDrawList() const {
    UiDrawList list;
    for (const Element& e : Collect()) {
        // Alphas multiply: a group at 0.5, a button tint at 1 and a graphic at 0.8 draw at 0.4.
        // Any factor of 0 drops the graphic before it makes quads.
        Vec4 multiply(1, 1, 1, e.groupAlpha);
        if (e.button && e.button->Enabled()) multiply *= e.button->Tint();
        if (multiply.a * e.graphic->Alpha() <= 0) continue;
        e.graphic->AppendQuads(e.rect, e.pixelsPerUnit, multiply, list.quads);
    }
    return list;
}

// --- Hit testing ---------------------------------------------------------------------------

SceneObject* UiSystem::Raycast(Vec2 screen) const { return Tree().TopmostHit(screen); }

// Elements come back to front, so they are walked in reverse. An object with several graphics has
// several elements; the search through `hits` lists it once, at its topmost place.
std::vector<SceneObject*> UiSystem::RaycastAll(Vec2 screen) const {
    std::vector<SceneObject*> hits;
    const auto elements = Collect();
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->hittable && it->rect.Contains(screen) &&
            std::find(hits.begin(), hits.end(), it->object) == hits.end())
            hits.push_back(it->object);
    return hits;
}

void UiSystem::SetWorldRaycaster(std::function<SceneObject*(Vec2)> raycaster) { worldRaycaster = std::move(raycaster); }

// Asks Raycast and not HitAt, so an object found by the world raycaster does not count as UI.
bool UiSystem::IsPointerOverUi() const {
    const InputSystem* input = Engine::Get().FindService<InputSystem>();
    return input && Raycast(input->PointerPosition()) != nullptr;
}

SceneObject* UiSystem::HitAt(Vec2 screen) const {
    if (SceneObject* hit = Raycast(screen)) return hit;
    return worldRaycaster ? worldRaycaster(screen) : nullptr;
}

// --- Coordinates ---------------------------------------------------------------------------

std::optional<Vec2> UiSystem::ScreenToLocalInRect(SceneObject& element, Vec2 screen) {
    if (UiRect* rect = element.GetComponent<UiRect>())
        rect->RefreshLayout();
    else if (Canvas* canvas = element.GetComponent<Canvas>())
        canvas->FitToScreen();
    // The screen ray runs along world z; meet it with the element's plane (local z = 0).
    const Mat4 toLocal = element.WorldToLocal();
    // The point has w = 1 and takes the translation; the direction has w = 0 and must not.
    const Vec4 origin = toLocal * Vec4(screen.x, screen.y, 0, 1);
    const Vec4 along = toLocal * Vec4(0, 0, 1, 0);
    if (std::abs(along.z) < 1e-6f) return std::nullopt;
    // Solves origin.z + t * along.z = 0. With origin.z = 6 and along.z = 2, t is -3. The test
    // above keeps the divisor away from zero.
    const float t = -origin.z / along.z;
    return Vec2(origin.x + along.x * t, origin.y + along.y * t);
}

std::optional<Vec3> UiSystem::ScreenToWorldInRect(SceneObject& element, Vec2 screen) {
    const auto local = ScreenToLocalInRect(element, screen);
    if (!local) return std::nullopt;
    return element.TransformPoint(Vec3(local->x, local->y, 0));
}

Vec2 UiSystem::ScreenToCanvas(Canvas& canvas, Vec2 screen) {
    SceneObject& object = canvas.GameObject();
    const auto local = ScreenToLocalInRect(object, screen);
    // An edge-on canvas gives (0, 0), which a caller cannot tell from a point at the canvas's
    // centre.
    if (!local) return Vec2(0);
    // Local coordinates are measured from the pivot; the canvas point from the centre.
    const Vec2 centre = (Vec2(0.5f) - UiRect::PivotOf(object)) * canvas.Size();
    // For an 800 x 600 canvas with pivot (0, 0) the centre is (400, 300), so local (500, 300)
    // becomes (100, 0).
    return *local - centre;
}

Vec2 UiSystem::CanvasToScreen(Canvas& canvas, Vec2 canvasPoint) {
    SceneObject& object = canvas.GameObject();
    // The layout has to be current before the size and the transform are read below.
    if (UiRect* rect = object.GetComponent<UiRect>())
        rect->RefreshLayout();
    else
        canvas.FitToScreen();
    const Vec2 local = canvasPoint + (Vec2(0.5f) - UiRect::PivotOf(object)) * canvas.Size();
    return Vec2(object.TransformPoint(Vec3(local.x, local.y, 0)));
}

// --- Events --------------------------------------------------------------------------------

PointerEvent UiSystem::MakeEvent(Vec2 screen, SceneObject* hit) const {
    PointerEvent e;
    e.position = screen;
    // Measured from the last event, so callers must build their events before they move
    // lastPosition on. Press and drag state is likewise taken as it stands at this moment.
    e.delta = screen - lastPosition;
    e.pressPosition = pressPosition;
    if (hit && !hit->IsDestroyed()) e.hit = hit->Ref();
    e.pressed = press;
    e.dragging = dragging;
    return e;
}

void UiSystem::UpdateHover(Vec2 screen, SceneObject* hit) {
    SceneObject* old = hovered.Get();
    if (old == hit) return;
    // Objects both chains share keep the pointer over them: no exit, no enter.
    SceneObject* common = nullptr;
    // Finds the nearest object on the new chain that the old one sits under. Moving between two
    // siblings in a panel exits one and enters the other, and the panel hears nothing.
    for (SceneObject* o = hit; o && !common; o = o->Parent())
        if (old && old->IsChildOf(o)) common = o;
    // Stored before any handler runs, so HoveredObject() already gives the new object inside them.
    // Exits go out before enters, both from the deepest object upwards, and both carry the new
    // hit.
    hovered = hit ? hit->Ref() : ObjectRef();
    const PointerEvent e = MakeEvent(screen, hit);
    for (SceneObject* o = old; o && o != common; o = o->Parent())
        Execute<PointerExitHandler>(o, [&](PointerExitHandler& h) { h.OnPointerExit(e); });
    for (SceneObject* o = hit; o && o != common; o = o->Parent())
        Execute<PointerEnterHandler>(o, [&](PointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void UiSystem::HandlePointer(const PointerChange& change) {
    const Vec2 at = change.position;
    switch (change.action) {
        case PointerAction::Down: {
            SceneObject* hit = HitAt(at);
            // Set before the events are made, so a press reports a delta of zero however far the
            // pointer jumped.
            lastPosition = at;
            UpdateHover(at, hit);
            pointerDown = true;
            pressPosition = at;
            dragging = false;
            eligibleForClick = true;
            SceneObject* target = FindHandler<PointerDownHandler>(hit);
            // A down handler anywhere up the chain wins, even over a nearer click handler; the
            // click handler is the press target only when there is none.
            SceneObject* clickTarget = target ? target : FindHandler<PointerClickHandler>(hit);
            SceneObject* dragTarget = FindHandler<DragHandler>(hit);
            press = clickTarget ? clickTarget->Ref() : ObjectRef();
            drag = dragTarget ? dragTarget->Ref() : ObjectRef();
            const PointerEvent e = MakeEvent(at, hit);
            Execute<PointerDownHandler>(target, [&](PointerDownHandler& h) { h.OnPointerDown(e); });
            break;
        }
        case PointerAction::Move: {
            SceneObject* hit = HitAt(at);
            UpdateHover(at, hit);
            if (pointerDown) {
                // The distance is taken from the press position, not from the last move: two moves
                // of 6 pixels the same way reach 12 and start a drag at the default threshold of
                // 10.
                if (!dragging && drag && glm::length(at - pressPosition) >= dragThreshold) {
                    dragging = true;
                    const PointerEvent e = MakeEvent(at, hit);
                    Execute<BeginDragHandler>(drag.Get(), [&](BeginDragHandler& h) { h.OnBeginDrag(e); });
                    // When one object is both press and drag target the press stays, and a release
                    // over it can still click after the drag.
                    if (press && press != drag) {
                        // The drag takes the gesture over: the press ends here, without a click.
                        const PointerEvent up = MakeEvent(at, hit);
                        // The press is cleared before the call, while `up`, made earlier, still
                        // names it.
                        SceneObject* pressed = press.Get();
                        press.Reset();
                        eligibleForClick = false;
                        Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(up); });
                    }
                }
                // The move that starts a drag also sends its first OnDrag, with the same delta.
                if (dragging && drag) {
                    const PointerEvent e = MakeEvent(at, hit);
                    Execute<DragHandler>(drag.Get(), [&](DragHandler& h) { h.OnDrag(e); });
                }
            }
            lastPosition = at;
            break;
        }
        case PointerAction::Up: {
            SceneObject* hit = HitAt(at);
            // Made before the gesture is cleared, so the up, click and end-drag handlers still see
            // the press target and whether a drag was on.
            const PointerEvent e = MakeEvent(at, hit);
            SceneObject* pressed = press.Get();
            const bool wasDragging = dragging;
            SceneObject* dragged = drag.Get();
            // The release need not hit the same object as the press, only one whose nearest click
            // handler is the press target: down on a button's label and up on its icon is a click.
            const bool click = eligibleForClick && pressed && FindHandler<PointerClickHandler>(hit) == pressed;
            // The gesture is over before any handler runs; the locals above keep what the calls
            // below need. The order is up, click, end of drag.
            pointerDown = false;
            dragging = false;
            eligibleForClick = false;
            press.Reset();
            drag.Reset();
            Execute<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.OnPointerUp(e); });
            if (click) Execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(e); });
            if (wasDragging) Execute<EndDragHandler>(dragged, [&](EndDragHandler& h) { h.OnEndDrag(e); });
            lastPosition = at;
            // The up handler may have changed what lies under the pointer.
            UpdateHover(at, HitAt(at));
            break;
        }
    }
}

}  // namespace eng
