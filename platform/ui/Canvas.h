#pragma once
// A screen-space overlay canvas: the root of a UI tree, laid out in canvas units from a
// 1080 x 1920 portrait reference and drawn over the world. A root canvas keeps its own object
// at the screen centre with a uniform scale of ScaleFactor(), so the world positions of the
// elements under it are screen pixels (x, y) and their local positions are canvas units.
//
// Scale modes: Expand (the default) uses min(width / 1080, height / 1920), so the whole
// reference layout is always on screen: on portrait phones (aspect 9:16 or taller) it
// matches the width, on wider screens (tablets, landscape windows) the height, and the
// canvas gains room on the other axis. MatchWidth / MatchHeight use one axis only.
//
// A canvas under another canvas is a nested canvas: laid out like any element of its
// parent; with overrideSorting it is drawn (and hit) by its own sort order instead of at
// its place in the parent's tree.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

#include <cstdint>
#include <string_view>

namespace eng {

enum class CanvasScaleMode : std::int32_t { Expand = 0, MatchWidth = 1, MatchHeight = 2 };

class Canvas : public Component {
public:
    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;

    int SortOrder() const { return sortOrder; }
    void SetSortOrder(int order);
    bool OverrideSorting() const { return overrideSorting; }
    void SetOverrideSorting(bool on);
    CanvasScaleMode ScaleMode() const { return scaleMode; }
    void SetScaleMode(CanvasScaleMode mode);

    // Screen pixels per canvas unit for a screen of the given size.
    static float ScaleFor(CanvasScaleMode mode, int screenWidth, int screenHeight);
    // "expand", "matchWidth", "matchHeight"; false for anything else.
    static bool ParseScaleMode(std::string_view text, CanvasScaleMode& mode);

    // No canvas above it.
    bool IsRootCanvas() const;
    // The root canvas this one belongs to (itself when it is one).
    Canvas* RootCanvas();
    // True when it is drawn and hit by its own sort order (a root, or overriding its parent).
    bool IsSortingRoot() const { return IsRootCanvas() || overrideSorting; }
    // The sort order it draws with: its own when it is a sorting root, else its root's.
    int EffectiveSortOrder() const;

    // Pixels per canvas unit now (a nested canvas: its root's, times its own scaling).
    float ScaleFactor() const;
    // Canvas units: the screen divided by the scale factor for a root canvas, the rectangle
    // of its UiRect for a nested one.
    Vec2 Size() const;

    // Puts a root canvas's object over the current screen (centre, scale); does nothing to a
    // nested canvas or when it is already in place.
    void FitToScreen();

    void LoadFields(const Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int sortOrder = 0;
    bool overrideSorting = false;
    CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
};

}  // namespace eng
