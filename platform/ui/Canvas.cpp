/*
 * Works out a canvas's scale, size and sort order, and fits root canvases to the screen.
 * CanvasAbove decides the role: with no enabled canvas among its ancestors a canvas is a root and
 * derives its scale and size from the screen, otherwise it reads them from its own transform and
 * UiRect. Enabling registers the canvas with UiSystem and then fits it; disabling removes it
 * again.
 */
#include "platform/ui/Canvas.h"

#include "platform/content/Fields.h"
#include "platform/input/Screen.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Keeps the scale above zero even for a screen of width or height 0, since Size() divides by it.
constexpr float MIN_SCALE = 1e-4f;

// The search starts at the parent, so a canvas never finds itself, and disabled canvases are
// passed over.
Canvas* CanvasAbove(const SceneObject& object) {
    for (SceneObject* o = object.Parent(); o; o = o->Parent())
        if (Canvas* c = o->GetComponent<Canvas>(); c && c->Enabled()) return c;
    return nullptr;
}

// The tolerance grows with `b`, the wanted value: 0.096 around 960, but never less than 0.0001 for
// values below 1.
bool Near(Vec3 a, Vec3 b) {
    const Vec3 d = glm::abs(a - b);
    return d.x <= 1e-4f * std::max(1.0f, std::abs(b.x)) && d.y <= 1e-4f * std::max(1.0f, std::abs(b.y)) &&
           d.z <= 1e-4f * std::max(1.0f, std::abs(b.z));
}
}  // namespace

float Canvas::ScaleFor(CanvasScaleMode mode, int screenWidth, int screenHeight) {
    const float byWidth = static_cast<float>(screenWidth) / REFERENCE_WIDTH;
    const float byHeight = static_cast<float>(screenHeight) / REFERENCE_HEIGHT;
    // Expand takes the smaller ratio so the whole reference area fits. With ratios 1.5 by width
    // and 1.2 by height, Expand and MatchHeight give 1.2 and MatchWidth gives 1.5.
    float scale = std::min(byWidth, byHeight);
    if (mode == CanvasScaleMode::MatchWidth) scale = byWidth;
    if (mode == CanvasScaleMode::MatchHeight) scale = byHeight;
    return std::max(scale, MIN_SCALE);
}

// Unknown text returns false and leaves `mode` as it was.
bool Canvas::ParseScaleMode(std::string_view text, CanvasScaleMode& mode) {
    if (text == "expand") mode = CanvasScaleMode::Expand;
    else if (text == "matchWidth") mode = CanvasScaleMode::MatchWidth;
    else if (text == "matchHeight") mode = CanvasScaleMode::MatchHeight;
    else return false;
    return true;
}

void Canvas::SetSortOrder(int order) { UiSystem::SetLayoutSetting(sortOrder, order); }

void Canvas::SetOverrideSorting(bool on) { UiSystem::SetLayoutSetting(overrideSorting, on); }

void Canvas::SetScaleMode(CanvasScaleMode mode) { UiSystem::SetLayoutSetting(scaleMode, mode); }

bool Canvas::IsRootCanvas() const { return CanvasAbove(GameObject()) == nullptr; }

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    while (Canvas* above = CanvasAbove(root->GameObject())) root = above;
    return root;
}

// Without the override a nested canvas takes its order from above: order 5 under a root of order 2
// yields 2. A root uses its own order either way.
int Canvas::EffectiveSortOrder() const {
    if (overrideSorting) return sortOrder;
    const Canvas* above = CanvasAbove(GameObject());
    return above ? above->EffectiveSortOrder() : sortOrder;
}

float Canvas::ScaleFactor() const {
    if (IsRootCanvas()) return ScaleFor(scaleMode, Screen::Width(), Screen::Height());
    return GameObject().LossyScale().x;
}

Vec2 Canvas::Size() const {
    // Screen pixels become canvas units: 1920 pixels at scale 1.5 are 1280 units.
    if (IsRootCanvas()) return Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
    const UiRect* rect = GameObject().GetComponent<UiRect>();
    return rect ? rect->Size() : Vec2(0);
}

void Canvas::FitToScreen() {
    if (!IsRootCanvas()) return;
    SceneObject& object = GameObject();
    const float scale = ScaleFactor();
    const Vec3 centre(static_cast<float>(Screen::Width()) * 0.5f, static_cast<float>(Screen::Height()) * 0.5f, 0);
    // Only write when something changed, so the transform version stays put frame to frame.
    if (!Near(object.Position(), centre)) object.SetPosition(centre);
    Vec3 local(scale);
    if (const SceneObject* parent = object.Parent()) {
        const Vec3 p = parent->LossyScale();
        // Divides out the parent's scale so the product comes to `scale`: 1.5 under a parent of 2
        // gives 0.75. A zero parent component would divide by zero, so `scale` is used as is.
        local = Vec3(p.x != 0 ? scale / p.x : scale, p.y != 0 ? scale / p.y : scale, p.z != 0 ? scale / p.z : scale);
    }
    if (!Near(object.LocalScale(), local)) object.SetLocalScale(local);
}

void Canvas::OnEnable() {
    Engine::Get().Service<UiSystem>().AddCanvas(*this);
    FitToScreen();
}

void Canvas::OnDisable() {
    // The engine may already be gone at this point, and FindService avoids making a UiSystem just
    // to leave it.
    if (!Engine::Exists()) return;
    if (UiSystem* ui = Engine::Get().FindService<UiSystem>()) ui->RemoveCanvas(*this);
}

void Canvas::LoadFields(const Fields& fields) {
    sortOrder = fields.Int("sortOrder", 0);
    overrideSorting = fields.Bool("overrideSorting", false);
    const std::string mode = fields.String("scaleMode", "expand");
    if (!ParseScaleMode(mode, scaleMode))
        fields.Fail("scaleMode", "expected \"expand\", \"matchWidth\" or \"matchHeight\", found \"" + mode + "\"");
}

}  // namespace eng
