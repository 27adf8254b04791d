/*
 * Flattens the active UI objects into arrays, then lists them as elements with screen rectangles
 * and group state. Build fits the root canvases and walks each sorting root through AddObject;
 * AppendElements goes over the result in one pass without recursion. The arrays hold raw pointers
 * into the scene, so Current has to be asked first, and Build run when it returns false, before
 * the elements are listed.
 */
#include "platform/ui/UiTree.h"

#include "platform/input/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiRect.h"

namespace eng {

namespace {

// Screen pixels per local unit along the element's x and y axes.
Vec2 PixelsPerUnit(const SceneObject& object) {
    // The first two columns are the local x and y axes in world space. Dropping their z makes a
    // tilted element's scale shrink, down to 0 along an axis that points straight into the screen.
    const Mat4& m = object.LocalToWorld();
    return Vec2(glm::length(Vec2(m[0])), glm::length(Vec2(m[1])));
}

PixelRect RectOnScreen(const SceneObject& object, Vec2 lo, Vec2 hi) {
    // Rotation can make any corner the outermost one, so all four are transformed. The result is
    // the upright box around the turned rectangle: a 10 by 10 square turned 45 degrees gives about
    // 14.1 by 14.1.
    const Vec3 corners[4] = {object.TransformPoint(Vec3(lo.x, lo.y, 0)), object.TransformPoint(Vec3(lo.x, hi.y, 0)),
                             object.TransformPoint(Vec3(hi.x, hi.y, 0)), object.TransformPoint(Vec3(hi.x, lo.y, 0))};
    PixelRect r{Vec2(corners[0]), Vec2(corners[0])};
    for (const Vec3& c : corners) {
        r.min = glm::min(r.min, Vec2(c));
        r.max = glm::max(r.max, Vec2(c));
    }
    return r;
}

}  // namespace

bool UiTree::Current(const Scene& scene) const {
    if (stale || screenWidth != Screen::Width() || screenHeight != Screen::Height() ||
        structure != scene.StructureVersion())
        return false;
    // The structure is the same, so every object recorded is still there.
    for (const auto& [object, version] : placements)
        if (object->TransformVersion() != version) return false;
    return true;
}

void UiTree::Build(const Scene& scene, const std::vector<Canvas*>& sortingRoots) {
    roots.clear();
    nodes.clear();
    graphics.clear();
    groupsAbove.clear();
    placements.clear();
    for (Canvas* canvas : sortingRoots) {
        SceneObject& top = canvas->GameObject();
        if (canvas->IsRootCanvas()) {
            // Fitting reads the placement first, so a later move of the canvas or of anything
            // above it shows in its version.
            canvas->FitToScreen();
            // Read after the fit, so changes the fit itself makes to the transform do not make the
            // new tree look out of date.
            placements.emplace_back(&top, top.TransformVersion());
        }
        Root root;
        root.firstGroup = static_cast<std::uint32_t>(groupsAbove.size());
        // The walk below starts at the sorting root and would miss groups on its ancestors.
        // Pointers are stored rather than alpha values, so later changes to a group show without a
        // new build.
        for (const SceneObject* o = top.Parent(); o; o = o->Parent())
            if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) groupsAbove.push_back(g);
        root.endGroup = static_cast<std::uint32_t>(groupsAbove.size());
        root.firstNode = static_cast<std::uint32_t>(nodes.size());
        AddObject(top, -1, *canvas);
        root.endNode = static_cast<std::uint32_t>(nodes.size());
        roots.push_back(root);
    }
    // Cleared only after the walk, so a settings change signalled by the layout itself does not
    // force another build.
    stale = false;
    ++builds;
    screenWidth = Screen::Width();
    screenHeight = Screen::Height();
    structure = scene.StructureVersion();
}

// Adds the object and then its children, depth first, which gives the draw order. An inactive or
// destroyed object leaves out its whole subtree.
void UiTree::AddObject(SceneObject& object, std::int32_t parent, const Canvas& sortingRoot) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    // The test against sortingRoot lets the walk past the canvas it starts from. A disabled nested
    // canvas is no boundary: its objects stay in the tree around it.
    if (Canvas* own = object.GetComponent<Canvas>(); own && own != &sortingRoot && own->Enabled() && own->IsSortingRoot())
        return;  // drawn by its own sort order
    Node node;
    node.object = &object;
    node.parent = parent;
    if (const CanvasGroup* g = object.GetComponent<CanvasGroup>(); g && g->Enabled()) node.group = g;
    node.button = object.GetComponent<Button>();
    node.firstGraphic = static_cast<std::uint32_t>(graphics.size());
    if (UiRect* rect = object.GetComponent<UiRect>()) {
        // Anchors are applied before the corners are read and before the children are visited, so
        // both work from the finished rectangle.
        rect->ApplyAnchors();
        for (UiGraphic* graphic : object.GetComponents<UiGraphic>()) graphics.push_back(graphic);
        node.localMin = rect->LocalMin();
        node.localMax = rect->LocalMax();
    }
    node.endGraphic = static_cast<std::uint32_t>(graphics.size());
    // An index rather than a pointer, because adding the children can reallocate the node array.
    const auto index = static_cast<std::int32_t>(nodes.size());
    nodes.push_back(node);
    for (const auto& child : object.Children()) AddObject(*child, index, sortingRoot);
}

void UiTree::AppendElements(std::vector<Element>& out) {
    states.resize(nodes.size());
    for (const Root& root : roots) {
        // Groups above the sorting root, nearest first, until one ignores its parents.
        GroupState above;
        for (std::uint32_t i = root.firstGroup; i < root.endGroup; ++i) {
            // An ignoring group still counts itself: alpha 0.5 under a parent of 0.4 gives 0.5
            // when it ignores parents and 0.2 when it does not.
            above.alpha *= groupsAbove[i]->Alpha();
            above.blocks = above.blocks && groupsAbove[i]->BlocksRaycasts();
            if (groupsAbove[i]->IgnoreParentGroups()) break;
        }
        for (std::uint32_t i = root.firstNode; i < root.endNode; ++i) {
            const Node& node = nodes[i];
            // A parent is recorded before its children, so its state has already been worked out
            // in this pass.
            GroupState group = node.parent < 0 ? above : states[static_cast<std::size_t>(node.parent)];
            if (node.group) {
                // The reset comes before the group's own values are applied. With 0.5 inherited
                // and 0.8 of its own, the result is 0.8 after a reset and 0.4 otherwise.
                if (node.group->IgnoreParentGroups()) group = GroupState{};
                group.alpha *= node.group->Alpha();
                group.blocks = group.blocks && node.group->BlocksRaycasts();
            }
            // Stored before nodes without graphics are skipped, since their children still inherit
            // from it.
            states[i] = group;
            if (node.firstGraphic == node.endGraphic) continue;
            const PixelRect onScreen = RectOnScreen(*node.object, node.localMin, node.localMax);
            const Vec2 scale = PixelsPerUnit(*node.object);
            for (std::uint32_t g = node.firstGraphic; g < node.endGraphic; ++g) {
                UiGraphic* graphic = graphics[g];
                if (!graphic->Enabled()) continue;
                out.push_back(Element{node.object, graphic, node.button, onScreen, scale, group.alpha,
                                      graphic->RaycastTarget() && group.blocks});
            }
        }
    }
}

}  // namespace eng
