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

UiTree::Staleness UiTree::StalenessOf(const Root& root) const {
    for (const auto& [object, version] : root.above)
        if (object->OwnStructureVersion() != version) return Staleness::Order;
    if (root.top->StructureVersion() != root.structure) return Staleness::Own;
    if (root.placement != 0 && root.top->TransformVersion() != root.placement) return Staleness::Own;
    return Staleness::None;
}

void UiTree::Update(const Scene& scene, const std::function<std::vector<Canvas*>()>& sortingRoots) {
    if (stale || screenWidth != Screen::Width() || screenHeight != Screen::Height() ||
        rootOrder != scene.RootOrderVersion())
        return BuildAll(scene, sortingRoots());
    // The canvases are the same (one that comes or goes makes the trees stale), so every
    // object recorded is still there.
    bool rebuilt = false;
    for (Root& root : roots) {
        switch (StalenessOf(root)) {
            case Staleness::None: break;
            case Staleness::Order: return BuildAll(scene, sortingRoots());
            case Staleness::Own:
                BuildRoot(root);
                rebuilt = true;
                break;
        }
    }
    if (!rebuilt) return;
    ++builds;
    // A change of shape below a canvas may also have changed the canvases' order.
    const std::vector<Canvas*> order = sortingRoots();
    bool same = order.size() == roots.size();
    for (std::size_t i = 0; same && i < order.size(); ++i) same = order[i] == roots[i].canvas;
    if (!same) {
        --builds;
        BuildAll(scene, order);
    }
}

void UiTree::BuildAll(const Scene& scene, std::vector<Canvas*> sortingRoots) {
    roots.clear();
    for (Canvas* canvas : sortingRoots) {
        Root& root = roots.emplace_back();
        root.canvas = canvas;
        root.top = &canvas->GameObject();
        BuildRoot(root);
    }
    stale = false;
    ++builds;
    screenWidth = Screen::Width();
    screenHeight = Screen::Height();
    rootOrder = scene.RootOrderVersion();
}

void UiTree::BuildRoot(Root& root) {
    root.above.clear();
    root.groupsAbove.clear();
    std::swap(previousNodes, root.nodes);
    std::swap(previousGraphics, root.graphics);
    root.nodes.clear();
    root.graphics.clear();
    root.placement = 0;
    SceneObject& top = *root.top;
    if (root.canvas->IsRootCanvas()) {
        // Fitting reads the placement first, so a later move of the canvas or of anything
        // above it shows in its version.
        root.canvas->FitToScreen();
        root.placement = top.TransformVersion();
    }
    for (const SceneObject* o = top.Parent(); o; o = o->Parent()) {
        root.above.emplace_back(o, o->OwnStructureVersion());
        if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->Enabled()) root.groupsAbove.push_back(g);
    }
    AddObject(root, top, -1, previousNodes.empty() ? -1 : 0);
    previousNodes.clear();
    previousGraphics.clear();
    // Laying out writes placements, never the shape of the scene.
    root.structure = top.StructureVersion();
}

void UiTree::AddObject(Root& root, SceneObject& object, std::int32_t parent, std::int32_t previous) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    const Node* before = previous >= 0 ? &previousNodes[static_cast<std::size_t>(previous)] : nullptr;
    if (before && before->object != &object) before = nullptr;
    // Nothing below it changed shape since: its nodes and their layout still hold (a change
    // of the settings a layout reads or of the screen builds every tree from scratch).
    if (before && before->structure == object.StructureVersion())
        return TakeOver(root, parent, static_cast<std::uint32_t>(previous));
    if (Canvas* own = object.GetComponent<Canvas>(); own && own != root.canvas && own->Enabled() && own->IsSortingRoot())
        return;  // drawn by its own sort order
    Node node;
    node.object = &object;
    node.parent = parent;
    node.structure = object.StructureVersion();
    if (const CanvasGroup* g = object.GetComponent<CanvasGroup>(); g && g->Enabled()) node.group = g;
    node.button = object.GetComponent<Button>();
    node.firstGraphic = static_cast<std::uint32_t>(root.graphics.size());
    if (UiRect* rect = object.GetComponent<UiRect>()) {
        rect->ApplyAnchors();
        for (UiGraphic* graphic : object.GetComponents<UiGraphic>()) root.graphics.push_back(graphic);
        node.localMin = rect->LocalMin();
        node.localMax = rect->LocalMax();
    }
    node.endGraphic = static_cast<std::uint32_t>(root.graphics.size());
    const auto index = static_cast<std::int32_t>(root.nodes.size());
    root.nodes.push_back(node);
    for (const auto& child : object.Children()) {
        // The child's node of the last build, among the previous node's children.
        std::int32_t found = -1;
        if (before)
            for (std::uint32_t k = static_cast<std::uint32_t>(previous) + 1; k < before->end; k = previousNodes[k].end)
                if (previousNodes[k].object == child.get()) {
                    found = static_cast<std::int32_t>(k);
                    break;
                }
        AddObject(root, *child, index, found);
    }
    Node& added = root.nodes[static_cast<std::size_t>(index)];
    added.end = static_cast<std::uint32_t>(root.nodes.size());
    added.endSubtreeGraphic = static_cast<std::uint32_t>(root.graphics.size());
}

void UiTree::TakeOver(Root& root, std::int32_t parent, std::uint32_t previous) {
    const Node& top = previousNodes[previous];
    const auto nodeShift = static_cast<std::int64_t>(root.nodes.size()) - static_cast<std::int64_t>(previous);
    const auto graphicShift =
        static_cast<std::int64_t>(root.graphics.size()) - static_cast<std::int64_t>(top.firstGraphic);
    const auto shifted = [](std::uint32_t value, std::int64_t shift) {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(value) + shift);
    };
    root.graphics.insert(root.graphics.end(), previousGraphics.begin() + top.firstGraphic,
                         previousGraphics.begin() + top.endSubtreeGraphic);
    for (std::uint32_t k = previous; k < top.end; ++k) {
        Node node = previousNodes[k];
        node.parent = k == previous ? parent : static_cast<std::int32_t>(node.parent + nodeShift);
        node.end = shifted(node.end, nodeShift);
        node.firstGraphic = shifted(node.firstGraphic, graphicShift);
        node.endGraphic = shifted(node.endGraphic, graphicShift);
        node.endSubtreeGraphic = shifted(node.endSubtreeGraphic, graphicShift);
        root.nodes.push_back(node);
    }
}

UiTree::GroupState UiTree::Above(const Root& root) {
    // Groups above the sorting root, nearest first, until one ignores its parents.
    GroupState above;
    for (const CanvasGroup* g : root.groupsAbove) {
        above.alpha *= g->Alpha();
        above.blocks = above.blocks && g->BlocksRaycasts();
        if (g->IgnoreParentGroups()) break;
    }
    return above;
}

UiTree::GroupState UiTree::Combine(GroupState group, const Node& node) {
    if (node.group) {
        if (node.group->IgnoreParentGroups()) group = GroupState{};
        group.alpha *= node.group->Alpha();
        group.blocks = group.blocks && node.group->BlocksRaycasts();
    }
    return group;
}

void UiTree::AppendElements(std::vector<Element>& out) {
    for (Root& root : roots) {
        const GroupState above = Above(root);
        root.states.resize(root.nodes.size());
        for (std::size_t i = 0; i < root.nodes.size(); ++i) {
            const Node& node = root.nodes[i];
            const GroupState group = Combine(node.parent < 0 ? above : root.states[static_cast<std::size_t>(node.parent)], node);
            root.states[i] = group;
            if (node.firstGraphic == node.endGraphic) continue;
            const PixelRect onScreen = RectOnScreen(*node.object, node.localMin, node.localMax);
            const Vec2 scale = PixelsPerUnit(*node.object);
            for (std::uint32_t g = node.firstGraphic; g < node.endGraphic; ++g) {
                UiGraphic* graphic = root.graphics[g];
                if (!graphic->Enabled()) continue;
                out.push_back(Element{node.object, graphic, node.button, onScreen, scale, group.alpha,
                                      graphic->RaycastTarget() && group.blocks});
            }
        }
    }
}

SceneObject* UiTree::TopmostHit(Vec2 screen) {
    // Front to back: the first element under the point that catches hits is the one. The
    // groups of an element are combined only for elements under the point.
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
        const Root& root = *r;
        for (std::size_t i = root.nodes.size(); i-- > 0;) {
            const Node& node = root.nodes[i];
            bool catches = false;
            for (std::uint32_t g = node.firstGraphic; g < node.endGraphic && !catches; ++g)
                catches = root.graphics[g]->Enabled() && root.graphics[g]->RaycastTarget();
            if (!catches || !RectOnScreen(*node.object, node.localMin, node.localMax).Contains(screen)) continue;
            // Blocked by a group on the way up, or above the sorting root? Only groups up to
            // the nearest one that ignores its parents count.
            bool blocks = true;
            bool ignoring = false;
            for (std::int32_t k = static_cast<std::int32_t>(i); k >= 0 && !ignoring;) {
                const Node& n = root.nodes[static_cast<std::size_t>(k)];
                if (n.group) {
                    blocks = blocks && n.group->BlocksRaycasts();
                    ignoring = n.group->IgnoreParentGroups();
                }
                k = n.parent;
            }
            if (!ignoring) blocks = blocks && Above(root).blocks;
            if (blocks) return node.object;
        }
    }
    return nullptr;
}

}  // namespace eng
