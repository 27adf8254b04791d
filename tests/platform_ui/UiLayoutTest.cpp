/*
 * Checks the arithmetic from canvas units to screen pixels: scale modes, element rectangles, point
 * conversions, anchors and canvas order. Tests change the screen size and compare against values
 * worked out by hand from the 1080x1920 reference size. Canvas coordinates start at the canvas
 * centre, while screen pixels start at the lower left corner. Some checks step a frame after a
 * change and others read at once, so both ways of bringing the layout up to date are covered.
 */
#include "UiTestSupport.h"

using namespace uitest;

namespace {
// Compares each axis by itself. Failures are reported at these lines, so looping callers add a
// trace to tell which case broke.
void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

// Expand takes the smaller of width / 1080 and height / 1920, so the reference area always fits
// and the spare axis grows. For 1536x2048 the ratios are 1.422 and 1.0667; the second wins and the
// canvas is 1536 / 1.0667 = 1440 wide. The match modes use one ratio alone, so the other axis may
// fall below the reference, as with 1080 / 1.7778 = 607.5.
TEST_F(UiTest, CanvasScaleFollowsTheScreen) {
    struct Case {
        int w, h;
        CanvasScaleMode mode;
        float scale;
        Vec2 size;
    };
    const Case cases[] = {
        {540, 960, CanvasScaleMode::Expand, 0.5f, {1080, 1920}},
        {1080, 1920, CanvasScaleMode::Expand, 1.0f, {1080, 1920}},
        {1080, 2340, CanvasScaleMode::Expand, 1.0f, {1080, 2340}},          // tall phone: width fits
        {1536, 2048, CanvasScaleMode::Expand, 1.0667f, {1440, 1920}},       // tablet: height fits
        {1920, 1080, CanvasScaleMode::Expand, 0.5625f, {3413.33f, 1920}},   // landscape window
        {1920, 1080, CanvasScaleMode::MatchWidth, 1.7778f, {1080, 607.5f}},
        {1080, 2340, CanvasScaleMode::MatchHeight, 1.21875f, {886.15f, 1920}},
    };
    SceneObject* o = MakeCanvas("Canvas");
    Canvas* canvas = o->GetComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        canvas->SetScaleMode(c.mode);
        engine.Step(FRAME);
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-3f);
        ExpectNear(canvas->Size(), c.size, 0.05f);
        // The canvas object sits over the screen centre with the scale, so element world
        // positions are screen pixels.
        ExpectNear(Vec2(o->Position()), Vec2(c.w * 0.5f, c.h * 0.5f));
        EXPECT_NEAR(o->LossyScale().x, c.scale, 1e-3f);
    }
}

// Half the reference size gives scale 0.5. The bar's centre is (270, 480 + 800 * 0.5) = (270, 880)
// and its size 100x50 pixels, hence the corners below.
TEST_F(UiTest, ElementsLandOnScreenAtTheCanvasScale) {
    Screen::SetSize(540, 960);
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* bar = Box("Bar", canvas, {0, 800}, {200, 100});
    const PixelRect r = bar->GetComponent<UiRect>()->ScreenRect();
    ExpectNear(r.min, {220, 855});
    ExpectNear(r.max, {320, 905});
    // A scaled child inside a scaled parent.
    bar->SetLocalScale(Vec3(2));
    // The parent's scale 2 and the canvas scale 0.5 cancel out, so the offset of 50 and the size
    // of 10 come out as the same number of pixels.
    SceneObject* dot = Box("Dot", bar, {50, 0}, {10, 10});
    const PixelRect d = dot->GetComponent<UiRect>()->ScreenRect();
    ExpectNear(d.Centre(), {270 + 50, 880});
    ExpectNear(d.Size(), {10, 10});
    // The world position of an element is its screen position.
    ExpectNear(Vec2(dot->Position()), d.Centre());
}

TEST_F(UiTest, ScreenAndCanvasPointsRoundTripAtManyWindowSizes) {
    SceneObject* o = MakeCanvas("Canvas");
    Canvas* canvas = o->GetComponent<Canvas>();
    SceneObject* marker = Box("Marker", o, {0, 0}, {10, 10});
    // The sizes cover both orientations and an odd one, 801x601, whose centre falls on half a
    // pixel. No frame is stepped in the loop, so the conversions themselves have to notice the new
    // size.
    for (Vec2 size : {Vec2(540, 960), Vec2(1080, 1920), Vec2(1080, 2340), Vec2(1920, 1080), Vec2(801, 601)}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        const Vec2 half = canvas->Size() * 0.5f;
        ExpectNear(UiSystem::ScreenToCanvas(*canvas, size * 0.5f), {0, 0});
        ExpectNear(UiSystem::ScreenToCanvas(*canvas, {0, 0}), -half, 0.01f);
        ExpectNear(UiSystem::ScreenToCanvas(*canvas, size), half, 0.01f);
        for (Vec2 p : {Vec2(0, 0), Vec2(17, 900), Vec2(size.x - 1, 3), Vec2(size.x * 0.3f, size.y * 0.8f)}) {
            ExpectNear(UiSystem::CanvasToScreen(*canvas, UiSystem::ScreenToCanvas(*canvas, p)), p, 0.01f);
        }
        // A canvas point placed as an element's local position shows up at that screen point.
        const Vec2 target = UiSystem::ScreenToCanvas(*canvas, {size.x * 0.25f, size.y * 0.75f});
        // At 540x960 the target is (135 - 270, 720 - 480) / 0.5 = (-270, 480), and the marker must
        // appear at pixel (135, 720) again.
        marker->SetLocalPosition(Vec3(target, 0));
        ExpectNear(CentreOf(marker), {size.x * 0.25f, size.y * 0.75f}, 0.01f);
    }
}

TEST_F(UiTest, ScreenPointsInATiltedElementsPlane) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* panel = Box("Panel", canvas, {100, 0}, {400, 400});
    // The panel's centre is at (640, 960), so the point (670, 920) is (30, -40) from it.
    const auto local = UiSystem::ScreenToLocalInRect(*panel, {540 + 100 + 30, 960 - 40});
    ASSERT_TRUE(local);
    ExpectNear(*local, {30, -40});
    const auto world = UiSystem::ScreenToWorldInRect(*panel, {600, 900});
    ASSERT_TRUE(world);
    ExpectNear(Vec2(*world), {600, 900});
    // Turned by 90 degrees the plane runs along the line of sight and has no single point under
    // the pixel, so the result is empty instead of a huge or undefined position.
    panel->SetLocalEulerAngles({0, 90, 0});  // edge-on to the screen
    EXPECT_FALSE(UiSystem::ScreenToLocalInRect(*panel, {600, 900}));
}

TEST_F(UiTest, ResizingTheWindowMovesAnchoredElementsWithTheirEdges) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* top = Box("TopBar", canvas, {0, -20}, {300, 100});
    auto* rect = top->GetComponent<UiRect>();
    // Anchor and pivot both sit at the top edge, so the offset of -20 is the gap between the
    // screen's top and the bar's top: 1920 - 20 = 1900, and 2320 on the taller screen.
    rect->SetAnchors({0.5f, 1}, {0.5f, 1});
    rect->SetPivot({0.5f, 1});
    SceneObject* full = Box("Mask", canvas, {0, 0}, {0, 0});
    // With anchors at opposite corners the size of zero is added to the parent's size, so the mask
    // covers the whole canvas at any screen size.
    full->GetComponent<UiRect>()->SetAnchors({0, 0}, {1, 1});
    SceneObject* centred = Box("Centred", canvas, {0, 100}, {50, 50});

    engine.Step(FRAME);
    EXPECT_NEAR(rect->ScreenRect().max.y, 1900, 1e-3f);
    ExpectNear(rect->AnchoredPosition(), {0, -20});
    ExpectNear(full->GetComponent<UiRect>()->ScreenRect().max, {1080, 1920});

    Screen::SetSize(1080, 2340);
    engine.Step(FRAME);
    EXPECT_NEAR(rect->ScreenRect().max.y, 2320, 1e-3f);
    ExpectNear(rect->AnchoredPosition(), {0, -20});
    ExpectNear(full->GetComponent<UiRect>()->ScreenRect().min, {0, 0});
    ExpectNear(full->GetComponent<UiRect>()->ScreenRect().max, {1080, 2340});
    ExpectNear(CentreOf(centred), {540, 1170 + 100});

    // Moving the local position (as a tween does) moves the anchored position with it.
    top->SetLocalPosition(top->LocalPosition() + Vec3(0, -30, 0));
    // The anchored offset is now -50 canvas units, and at scale 0.5 that is 25 pixels below the
    // top edge of 960.
    Screen::SetSize(540, 960);
    EXPECT_NEAR(rect->ScreenRect().max.y, 960 - 25, 1e-3f);  // read at once, without a frame
    ExpectNear(rect->AnchoredPosition(), {0, -50});
    rect->SetAnchoredPosition({10, -10});
    EXPECT_NEAR(rect->ScreenRect().max.y, 960 - 5, 1e-3f);
}

// In x, LowInA spans 240 to 840, InB 390 to 690 and InPopup 490 to 590. The popup itself has no
// image, so only its child can be hit.
TEST_F(UiTest, NestedCanvasWithItsOwnSortOrderDrawsAndHitsByIt) {
    SceneObject* a = MakeCanvas("A", 0);
    SceneObject* b = MakeCanvas("B", 5);
    SceneObject* low = Box("LowInA", a, {0, 0}, {600, 600});
    SceneObject* nested = Box("Popup", a, {0, 0}, {400, 400}, false);
    nested->AddComponent<Canvas>();
    SceneObject* inPopup = Box("InPopup", nested, {0, 0}, {100, 100});
    SceneObject* inB = Box("InB", b, {0, 0}, {300, 300});

    // Without override the nested canvas belongs to A and lies under B.
    EXPECT_FALSE(nested->GetComponent<Canvas>()->IsRootCanvas());
    EXPECT_EQ(Ui().Raycast({540, 960}), inB);
    // Sorting by its own order 10, the popup rises above B's 5 while the rest of A stays below at
    // 0. At x = 660 the hit is therefore still InB, and at x = 790 only LowInA is left.
    nested->GetComponent<Canvas>()->SetOverrideSorting(true);
    nested->GetComponent<Canvas>()->SetSortOrder(10);
    EXPECT_EQ(Ui().Raycast({540, 960}), inPopup);
    EXPECT_EQ(Ui().Raycast({540 + 120, 960}), inB);
    EXPECT_EQ(Ui().Raycast({540 + 250, 960}), low);
    const auto order = Ui().SortedCanvases();
    ASSERT_EQ(order.size(), 3u);
    // The list runs from the lowest canvas to the topmost, the reverse of what RaycastAll returns.
    EXPECT_EQ(&order[2]->GameObject(), nested);
}
