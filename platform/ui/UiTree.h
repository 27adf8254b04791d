#pragma once
// The UI as the last layout left it: for every sorting root, back to front, the active
// objects below it in draw order, each with its rectangle, its canvas group and its graphics
// already found. Hit tests and draw lists walk this plain list instead of asking every object
// for its components each time.
//
// Each sorting root's tree is built again (and laid out with it: a root canvas fitted to the
// screen, anchors applied) only when something that tree's layout reads has changed: the
// shape of the scene below the canvas, the canvas's placement, or an object above it. A
// change of the screen size, of a rectangle's or canvas's settings, of the canvases' order
// or of the set of canvases builds every tree again. Changes elsewhere in the scene (a fish
// coming or going) build nothing. What may change from frame to frame without that
// (placements below the canvases, groups' alpha and blocking, a graphic's raycast target) is
// read when the elements are listed.
#include "platform/scene/Math.h"
#include "platform/ui/PixelRect.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

class Button;
class Canvas;
class CanvasGroup;
class Scene;
class SceneObject;
class UiGraphic;

class UiTree {
public:
    // One drawable or hittable element, in draw order.
    struct Element {
        SceneObject* object = nullptr;
        UiGraphic* graphic = nullptr;
        const Button* button = nullptr;  // on the element's object, tinting its graphics
        PixelRect rect;
        Vec2 pixelsPerUnit{1};
        float groupAlpha = 1;
        bool hittable = false;  // raycast target under groups that block raycasts
    };

    // A rectangle's or canvas's setting changed, or a canvas came or went.
    void SettingsChanged() { stale = true; }
    // Brings the trees up to date with the scene: builds again those whose layout reads
    // something that changed since, or all of them (sortingRoots gives the sorting roots,
    // back to front, when it is needed).
    void Update(const Scene& scene, const std::function<std::vector<Canvas*>()>& sortingRoots);
    // Every element of the trees, back to front.
    void AppendElements(std::vector<Element>& out);
    // The topmost element that catches hits at a screen point, or nullptr.
    SceneObject* TopmostHit(Vec2 screen);
    // How many updates built something.
    std::uint64_t Builds() const { return builds; }

private:
    struct GroupState {
        float alpha = 1;
        bool blocks = true;
    };
    struct Node {
        SceneObject* object = nullptr;
        const CanvasGroup* group = nullptr;  // enabled on the object
        const Button* button = nullptr;
        Vec2 localMin{0};                    // its rectangle, when it has graphics
        Vec2 localMax{0};
        std::uint32_t firstGraphic = 0;
        std::uint32_t endGraphic = 0;
        std::int32_t parent = -1;  // index of the parent's node; -1 at the sorting root
        std::uint32_t end = 0;               // one past the last node of its subtree
        std::uint32_t endSubtreeGraphic = 0;  // one past the last graphic of its subtree
        std::uint64_t structure = 0;          // the scene's shape at the object and below
    };
    // One sorting root's tree, and what its build read.
    struct Root {
        Canvas* canvas = nullptr;
        SceneObject* top = nullptr;
        std::uint64_t structure = 0;  // the scene's shape at the canvas and below
        std::uint64_t placement = 0;  // a root canvas's transform version once fitted
        // The objects above the canvas and the last change of shape at each: they decide
        // whether it is a root, its groups above and its order among the canvases.
        std::vector<std::pair<const SceneObject*, std::uint64_t>> above;
        std::vector<const CanvasGroup*> groupsAbove;  // enabled, nearest first
        std::vector<Node> nodes;
        std::vector<UiGraphic*> graphics;
        std::vector<GroupState> states;  // per node, while listing
    };
    // Why a tree no longer holds.
    enum class Staleness { None, Own, Order };
    Staleness StalenessOf(const Root& root) const;
    void BuildAll(const Scene& scene, std::vector<Canvas*> sortingRoots);
    void BuildRoot(Root& root);
    // Adds the object's subtree; `previous` is its node in the last build of the tree, if
    // any, whose nodes are taken over as they are when nothing below it changed shape.
    void AddObject(Root& root, SceneObject& object, std::int32_t parent, std::int32_t previous);
    void TakeOver(Root& root, std::int32_t parent, std::uint32_t previous);
    // The groups above the sorting root, combined.
    static GroupState Above(const Root& root);
    static GroupState Combine(GroupState parent, const Node& node);

    std::vector<Root> roots;
    // The last build of the tree being built again, and its graphics.
    std::vector<Node> previousNodes;
    std::vector<UiGraphic*> previousGraphics;

    // What every build read.
    bool stale = true;
    std::uint64_t builds = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    std::uint64_t rootOrder = 0;
};

}  // namespace eng
