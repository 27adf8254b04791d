// The laid-out UI is kept between frames: every change a layout reads must show in the next
// hit test, draw list or frame, and a frame where nothing of it changed lays nothing out.
#include "UiTestSupport.h"

#include <functional>

using namespace uitest;

namespace {

// A HUD as the game builds them: a bar at the top edge, a panel whose fill stretches over it,
// a nested canvas, and a second canvas whose wide cover lies over the first's bottom row.
struct Hud {
    SceneObject* canvas = nullptr;
    SceneObject* top = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* fill = nullptr;
    SceneObject* under = nullptr;
    SceneObject* over = nullptr;
    SceneObject* cover = nullptr;
    SceneObject* popup = nullptr;  // a nested canvas, not yet sorting on its own
};

}  // namespace

TEST_F(UiTest, EveryChangeALayoutReadsShowsInTheNextHitTest) {
    struct Case {
        const char* what;
        std::function<void(Hud&)> change;
        Vec2 at;
        const char* before;  // the element hit there (nullptr: none)
        const char* after;
    };
    const std::vector<Case> cases = {
        {"a rectangle grows", [](Hud& h) { h.top->GetComponent<UiRect>()->SetSizeDelta({400, 100}); }, {690, 1850},
         nullptr, "Top"},
        {"its pivot moves", [](Hud& h) { h.top->GetComponent<UiRect>()->SetPivot({0.5f, 0}); }, {540, 1850}, "Top",
         nullptr},
        {"its anchors move", [](Hud& h) { h.top->GetComponent<UiRect>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f}); },
         {540, 900}, "Fill", "Top"},
        {"the parent of a stretched element grows",
         [](Hud& h) { h.panel->GetComponent<UiRect>()->SetSizeDelta({800, 400}); }, {840, 960}, nullptr, "Fill"},
        {"an element moves to another parent", [](Hud& h) { h.top->SetParent(h.panel, false); }, {540, 1100}, "Fill",
         "Top"},
        {"the screen grows", [](Hud&) { Screen::SetSize(1080, 2340); }, {540, 2250}, nullptr, "Top"},
        {"a canvas goes under another", [](Hud& h) { h.over->GetComponent<Canvas>()->SetSortOrder(-1); }, {540, 300},
         "Cover", "Under"},
        {"a nested canvas sorts on its own", [](Hud& h) { h.popup->GetComponent<Canvas>()->SetOverrideSorting(true); },
         {840, 300}, "Cover", "InPopup"},
        {"an element is switched off", [](Hud& h) { h.top->SetActive(false); }, {540, 1850}, "Top", nullptr},
        {"an image is disabled", [](Hud& h) { h.fill->GetComponent<UiImage>()->SetEnabled(false); }, {540, 960},
         "Fill", nullptr},
        {"an image is destroyed", [&](Hud& h) { engine.GetScene().Destroy(h.fill->GetComponent<UiImage>()); },
         {540, 960}, "Fill", nullptr},
        {"an element is moved, as a tween does", [](Hud& h) { h.top->SetLocalPosition(h.top->LocalPosition() - Vec3(0, 150, 0)); },
         {540, 1700}, nullptr, "Top"},
        {"an image stops catching hits", [](Hud& h) { h.top->GetComponent<UiImage>()->SetRaycastTarget(false); },
         {540, 1850}, "Top", nullptr},
        {"a group stops blocking hits", [](Hud& h) { h.panel->GetComponent<CanvasGroup>()->SetBlocksRaycasts(false); },
         {540, 960}, "Fill", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::SetSize(1080, 1920);
        Hud h;
        h.canvas = MakeCanvas("Hud");
        h.panel = Box("Panel", h.canvas, {0, 0}, {400, 400}, false);
        h.panel->AddComponent<CanvasGroup>();
        h.fill = Box("Fill", h.panel, {0, 0}, {0, 0});
        h.fill->GetComponent<UiRect>()->SetAnchors({0, 0}, {1, 1});
        h.top = Box("Top", h.canvas, {0, -20}, {200, 100});
        h.top->GetComponent<UiRect>()->SetAnchors({0.5f, 1}, {0.5f, 1});
        h.top->GetComponent<UiRect>()->SetPivot({0.5f, 1});
        h.under = Box("Under", h.canvas, {0, -660}, {100, 100});
        h.popup = Box("Popup", h.canvas, {300, -660}, {100, 100}, false);
        h.popup->AddComponent<Canvas>()->SetSortOrder(10);
        Box("InPopup", h.popup, {0, 0}, {100, 100});
        h.over = MakeCanvas("Over", 1);
        h.cover = Box("Cover", h.over, {0, -660}, {800, 100});
        engine.Step(FRAME);
        auto name = [&](Vec2 at) {
            SceneObject* hit = Ui().Raycast(at);
            return hit ? hit->Name() : std::string("none");
        };
        EXPECT_EQ(name(c.at), c.before ? c.before : "none");
        c.change(h);
        EXPECT_EQ(name(c.at), c.after ? c.after : "none");  // at once
        engine.Step(FRAME);
        EXPECT_EQ(name(c.at), c.after ? c.after : "none");
        engine.GetScene().Destroy(h.canvas);
        engine.GetScene().Destroy(h.over);
        engine.Step(FRAME);
    }
}

TEST_F(UiTest, ACanvasMovedByAnyoneIsPutBackOverTheScreen) {
    SceneObject* holder = engine.GetScene().CreateObject("Holder");
    SceneObject* canvas = MakeCanvas("Hud");
    canvas->SetParent(holder);
    engine.Step(FRAME);
    canvas->SetPosition(Vec3(5, 5, 0));
    engine.Step(FRAME);
    EXPECT_NEAR(canvas->Position().x, 540, 1e-3f);
    EXPECT_NEAR(canvas->Position().y, 960, 1e-3f);
    holder->SetLocalScale(Vec3(2));
    holder->SetPosition(Vec3(100, 0, 0));
    engine.Step(FRAME);
    EXPECT_NEAR(canvas->LossyScale().x, 1, 1e-4f);
    EXPECT_NEAR(canvas->Position().x, 540, 1e-3f);
}

TEST_F(UiTest, FramesWhereNothingTheLayoutReadsChangedLayNothingOut) {
    SceneObject* canvas = MakeCanvas("Hud");
    SceneObject* bar = Box("Bar", canvas, {0, 800}, {200, 100});
    SceneObject* fish = engine.GetScene().CreateObject("Fish");
    engine.Step(FRAME);
    const std::uint64_t settled = Ui().LayoutPasses();
    for (int i = 0; i < 10; ++i) {
        // Moving things, hit tests and draw lists are no reason to lay the UI out again.
        fish->SetPosition(Vec3(static_cast<float>(i), 0, 0));
        bar->SetLocalPosition(Vec3(0, 800 - static_cast<float>(i), 0));
        bar->GetComponent<UiImage>()->SetAlpha(0.1f * static_cast<float>(i));
        bar->GetComponent<UiRect>()->SetSizeDelta({200, 100});  // the same size again
        (void)Ui().Raycast({540, 1760});
        (void)Ui().BuildDrawList();
        engine.Step(FRAME);
    }
    EXPECT_EQ(Ui().LayoutPasses(), settled);
    // A change anywhere in the scene's structure does lay it out again, once.
    fish->SetActive(false);
    engine.Step(FRAME);
    engine.Step(FRAME);
    EXPECT_EQ(Ui().LayoutPasses(), settled + 1);
}
