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
    SceneObject* tip = MakeCanvas("Tip", 1);
    SceneObject* fish = engine.GetScene().CreateObject("Fish");
    engine.Step(FRAME);
    const std::uint64_t settled = Ui().LayoutPasses();
    for (int i = 0; i < 10; ++i) {
        // Moving things, hit tests and draw lists are no reason to lay the UI out again, nor
        // is the world changing shape: a fish coming and going, a splash made and destroyed.
        fish->SetPosition(Vec3(static_cast<float>(i), 0, 0));
        fish->SetActive(i % 2 == 0);
        engine.GetScene().Destroy(engine.GetScene().CreateObject("Splash", fish));
        bar->SetLocalPosition(Vec3(0, 800 - static_cast<float>(i), 0));
        bar->GetComponent<UiImage>()->SetAlpha(0.1f * static_cast<float>(i));
        bar->GetComponent<UiRect>()->SetSizeDelta({200, 100});  // the same size again
        (void)Ui().Raycast({540, 1760});
        (void)Ui().BuildDrawList();
        engine.Step(FRAME);
    }
    EXPECT_EQ(Ui().LayoutPasses(), settled);
    // A change of shape below a canvas does lay it out again, once, and shows at once.
    SceneObject* coin = Box("Coin", tip, {0, 0}, {100, 100});
    EXPECT_EQ(Ui().Raycast({540, 960}), coin);
    engine.Step(FRAME);
    engine.Step(FRAME);
    EXPECT_EQ(Ui().LayoutPasses(), settled + 1);
}

// The canvases' order and what lies above them are read from outside their own trees: each
// change there must show in the next hit test too.
TEST_F(UiTest, ChangesAboveACanvasShowInTheNextHitTest) {
    Scene& scene = engine.GetScene();
    SceneObject* empty = scene.CreateObject("Empty");
    SceneObject* holder = scene.CreateObject("Holder");
    SceneObject* first = MakeCanvas("First");
    SceneObject* second = MakeCanvas("Second");  // the same sort order: the later one is on top
    Box("FirstCover", first, {0, 0}, {400, 400});
    Box("SecondCover", second, {0, 0}, {400, 400});
    SceneObject* spare = scene.CreateObject("Spare");
    const Vec2 centre(540, 960);
    const auto hit = [&] {
        SceneObject* o = Ui().Raycast(centre);
        return o ? o->Name() : std::string("none");
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* after;
    };
    const std::vector<Step> steps = {
        {"the lower canvas moves after the other among the roots", [&] { first->SetAsLastSibling(); }, "FirstCover"},
        {"a root before both goes", [&] { scene.Destroy(spare); }, "FirstCover"},
        {"both go under a holder, in turn", [&] {
             second->SetParent(holder);
             first->SetParent(holder);
         }, "FirstCover"},
        {"they change order under it", [&] { second->SetAsLastSibling(); }, "SecondCover"},
        {"a group that blocks no hits comes above them", [&] {
             holder->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         }, "none"},
        {"the group is switched off", [&] { holder->GetComponent<CanvasGroup>()->SetEnabled(false); }, "SecondCover"},
        {"the lower canvas leaves for the roots, last of all", [&] { first->SetParent(nullptr); }, "FirstCover"},
        {"it goes under a holder of nothing that comes first", [&] { first->SetParent(empty); }, "SecondCover"},
    };
    engine.Step(FRAME);
    EXPECT_EQ(hit(), "SecondCover");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        (void)Ui().BuildDrawList();
        s.change();
        EXPECT_EQ(hit(), s.after);  // at once
        engine.Step(FRAME);
        EXPECT_EQ(hit(), s.after);
    }
}

// A canvas whose shape changes is built again in parts: what nothing changed below is taken
// over from the last build. Every change must leave it listing what a build from scratch
// lists, element by element, in the same order.
TEST_F(UiTest, ATreeBuiltAgainInPartsListsWhatABuildFromScratchLists) {
    Scene& scene = engine.GetScene();
    SceneObject* canvas = MakeCanvas("Hud");
    SceneObject* left = Box("Left", canvas, {-300, 0}, {300, 600});
    SceneObject* right = Box("Right", canvas, {300, 0}, {300, 600}, false);
    left->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    std::vector<SceneObject*> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(Box("Row" + std::to_string(i), i % 2 ? right : left, {0, 200.0f - 120 * i}, {250, 100}));
        Box("Icon" + std::to_string(i), rows.back(), {-80, 0}, {60, 60});
    }
    SceneObject* ring = Box("Ring", right, {0, -250}, {200, 200});
    Box("Knob", ring, {0, 0}, {80, 80});
    const auto describe = [](const std::vector<UiSystem::Element>& elements) {
        std::vector<std::string> lines;
        for (const auto& e : elements)
            lines.push_back(e.object->Name() + " " + std::to_string(e.rect.min.x) + "," + std::to_string(e.rect.min.y) +
                            " " + std::to_string(e.rect.max.x) + "," + std::to_string(e.rect.max.y) + " a" +
                            std::to_string(e.groupAlpha) + (e.hittable ? " hit" : ""));
        return lines;
    };
    struct Change {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Change> changes = {
        {"the ring is hidden", [&] { ring->SetActive(false); }},
        {"a row moves while the ring is shown again", [&] {
             rows[0]->SetLocalPosition(Vec3(10, 210, 0));
             ring->SetActive(true);
         }},
        {"an element is made in the middle", [&] { Box("Badge", rows[1], {100, 0}, {40, 40}); }},
        {"an icon is destroyed", [&] { scene.Destroy(rows[2]->Child(0)); }},
        {"a row moves to the other panel", [&] { rows[3]->SetParent(left, false); }},
        {"rows change order", [&] { rows[0]->SetAsLastSibling(); }},
        {"an image is added to a bare panel", [&] { right->AddComponent<UiImage>(); }},
        {"a group stops blocking hits", [&] { left->GetComponent<CanvasGroup>()->SetBlocksRaycasts(false); }},
        {"a group is switched off", [&] { left->GetComponent<CanvasGroup>()->SetEnabled(false); }},
        {"the ring is hidden again and a row with it", [&] {
             ring->SetActive(false);
             rows[1]->SetActive(false);
         }},
    };
    engine.Step(FRAME);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        (void)Ui().Collect();  // the tree as it stands, so the change is built in parts
        c.change();
        engine.Step(FRAME);
        const auto inParts = describe(Ui().Collect());
        UiSystem::LayoutSettingsChanged();  // from scratch
        EXPECT_EQ(inParts, describe(Ui().Collect()));
    }
}
