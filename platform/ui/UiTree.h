#pragma once
// The UI as the last layout left it: for every sorting root, back to front, the active
// objects below it in draw order, each with its rectangle, its canvas group and its graphics
// already found. Hit tests and draw lists walk this plain list instead of asking every object
// for its components each time.
//
// The tree is built again (and the layout with it: canvases fitted to the screen, anchors
// applied) whenever something a layout reads has changed: the screen size, the scene's
// structure, a rectangle's or a canvas's settings, or the placement of a canvas. What may
// change from frame to frame without that (placements below the canvases, groups' alpha and
// blocking, a graphic's raycast target) is read when the elements are listed.
#include "platform/scene/Math.h"
#include "platform/ui/PixelRect.h"

#include <cstdint>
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

    // False once anything the last build read has changed.
    bool Current(const Scene& scene) const;
    // A rectangle's or canvas's setting changed, or a canvas came or went.
    void SettingsChanged() { stale = true; }
    // Lays the sorting roots out and records their trees.
    void Build(const Scene& scene, const std::vector<Canvas*>& sortingRoots);
    // Every element of the trees, back to front.
    void AppendElements(std::vector<Element>& out);
    // How many times it was built.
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
    };
    struct Root {
        std::uint32_t firstGroup = 0;  // enabled groups above the sorting root, nearest first
        std::uint32_t endGroup = 0;
        std::uint32_t firstNode = 0;
        std::uint32_t endNode = 0;
    };
    void AddObject(SceneObject& object, std::int32_t parent, const Canvas& sortingRoot);

    std::vector<Root> roots;
    std::vector<Node> nodes;
    std::vector<UiGraphic*> graphics;
    std::vector<const CanvasGroup*> groupsAbove;
    std::vector<GroupState> states;  // per node, while listing

    // What the build read.
    bool stale = true;
    std::uint64_t builds = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    std::uint64_t structure = 0;
    std::vector<std::pair<const SceneObject*, std::uint64_t>> placements;  // root canvases' transform versions
};

}  // namespace eng
