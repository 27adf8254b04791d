/*
 * Drives the UI system with injected pointer input and checks which element is hit and which
 * handlers run, in which order. The trees sit on a 1080x1920 screen at scale 1, so the centre is
 * (540, 960) and box offsets read as pixels from it. Injected input is worked off by the next
 * engine step, and several injections before one step are handled in order within it. Handlers
 * write to the fixture's journal or bump local counters, and comparing the whole journal also
 * proves that no extra event arrived. Plain raycasts ask who would be hit without sending events.
 */
#include "UiTestSupport.h"

#include "platform/base/Log.h"

using namespace uitest;
using Journal = std::vector<std::string>;

// Top is created first yet must win, so creation order alone cannot explain the result. In x the
// boxes span 440 to 640 for A, 340 to 740 for B and 440 to 840 for C, which gives each probe below
// a different set of candidates.
TEST_F(UiTest, HigherSortOrderCanvasIsHitFirstWhateverTheCreationOrder) {
    SceneObject* top = MakeCanvas("Top", 5);
    SceneObject* bottom = MakeCanvas("Bottom", 1);
    SceneObject* same = MakeCanvas("SameAsBottomButLater", 1);
    SceneObject* a = Box("A", top, {0, 0}, {200, 200});
    SceneObject* b = Box("B", bottom, {0, 0}, {400, 400});
    SceneObject* c = Box("C", same, {100, 0}, {400, 400});
    const Vec2 centre(540, 960);
    EXPECT_EQ(Ui().Raycast(centre), a);
    // The full list runs from topmost to lowest, so its first entry has to agree with Raycast at
    // the same point.
    EXPECT_EQ(Ui().RaycastAll(centre), (std::vector<SceneObject*>{a, c, b}));
    // Outside the top canvas's box, equal sort orders fall back to scene order: later on top.
    EXPECT_EQ(Ui().Raycast(centre + Vec2(150, 0)), c);
    // x = 390 lies left of A and C, so only B is there; x = 290 in the next probe is outside all
    // three.
    EXPECT_EQ(Ui().Raycast(centre + Vec2(-150, 0)), b);
    EXPECT_EQ(Ui().Raycast(centre + Vec2(-250, 0)), nullptr);

    // Order 0 puts the canvas below both others, which have 1. The hit changes at once, with no
    // frame stepped in between.
    top->GetComponent<Canvas>()->SetSortOrder(0);
    EXPECT_EQ(Ui().Raycast(centre), c);
    EXPECT_EQ(Ui().Raycast({5, 5}), nullptr);
}

// In x, First spans 390 to 690, Second 440 to 740 and Child 490 to 590. Hits follow a depth-first
// draw order: a parent, then its children, then the next sibling, with the last one drawn on top.
TEST_F(UiTest, LaterSiblingsAndChildrenLieOverEarlierOnes) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* first = Box("First", canvas, {0, 0}, {300, 300});
    SceneObject* second = Box("Second", canvas, {50, 0}, {300, 300});
    SceneObject* child = Box("Child", first, {0, 0}, {100, 100});  // under `first`, so under `second`
    const Vec2 centre(540, 960);
    EXPECT_EQ(Ui().Raycast(centre), second);
    EXPECT_EQ(Ui().Raycast(centre + Vec2(-140, 0)), first);
    // Moving First last carries its whole subtree over Second. The probe at x = 620 is past
    // Child's edge at 590 but still inside both siblings, so it shows that First itself moved up
    // too.
    first->SetAsLastSibling();
    EXPECT_EQ(Ui().Raycast(centre), child);  // the child draws after its parent
    EXPECT_EQ(Ui().Raycast(centre + Vec2(80, 0)), first);
    EXPECT_EQ(Ui().Raycast(centre + Vec2(190, 0)), second);
}

// Each step turns off one way of catching hits and puts it back before the next, so a rising count
// can be credited to that switch alone. The taps aim at the button's centre, which the later
// sibling Panel covers completely.
TEST_F(UiTest, PanelOverAButtonTakesTheTapUnlessItLetsHitsThrough) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* buttonObject = Box("Button", canvas, {0, 0}, {200, 100});
    int clicks = 0;
    buttonObject->AddComponent<Button>()->AddListener([&] { ++clicks; });
    SceneObject* panel = Box("Panel", canvas, {0, 0}, {600, 600});

    Tap(buttonObject);
    EXPECT_EQ(clicks, 0);  // the panel is on top and catches it

    panel->GetComponent<UiImage>()->SetRaycastTarget(false);
    Tap(buttonObject);
    EXPECT_EQ(clicks, 1);

    // The image has to catch hits again before the group is tried, or the tap would get through
    // whatever the group says.
    panel->GetComponent<UiImage>()->SetRaycastTarget(true);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    Tap(buttonObject);
    EXPECT_EQ(clicks, 2);

    group->SetBlocksRaycasts(true);
    Tap(buttonObject);
    EXPECT_EQ(clicks, 2);

    panel->SetActive(false);
    Tap(buttonObject);
    EXPECT_EQ(clicks, 3);

    panel->SetActive(true);
    // A disabled image catches nothing although its object is active again, so the object's own
    // switch and the image's switch are tested apart.
    panel->GetComponent<UiImage>()->SetEnabled(false);
    Tap(buttonObject);
    EXPECT_EQ(clicks, 4);
}

// Only Back and Deep have images, so Window and Inner can never be the hit themselves. The group
// sits two levels above Deep, which shows that its setting is inherited through an object without
// a group.
TEST_F(UiTest, CanvasGroupThatBlocksNoRaycastsHidesItsWholeSubtree) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* back = Box("Back", canvas, {0, 0}, {500, 500});
    SceneObject* window = Box("Window", canvas, {0, 0}, {400, 400}, false);
    window->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    SceneObject* inner = Box("Inner", window, {0, 0}, {300, 300}, false);
    Box("Deep", inner, {0, 0}, {200, 200});
    EXPECT_EQ(Ui().Raycast({540, 960}), back);
    // A group below that ignores its parents blocks again.
    auto* reset = inner->AddComponent<CanvasGroup>();
    // Inner's new group blocks by default, but Window's setting would still win. Ignoring the
    // parents cuts that inheritance, so Deep is hit in front of Back.
    reset->SetIgnoreParentGroups(true);
    EXPECT_EQ(Ui().Raycast({540, 960})->Name(), "Deep");
}

// The hit element and the handling element differ here: the label has text but no handler, the
// button handles the press, and the panel behind it records whatever reaches it.
TEST_F(UiTest, EventsBubbleToTheNearestAncestorThatHandlesThem) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* outer = Box("Outer", canvas, {0, 0}, {500, 500});
    outer->AddComponent<Recorder>(&journal);
    SceneObject* buttonObject = Box("Button", outer, {0, 0}, {300, 120});
    int clicks = 0;
    buttonObject->AddComponent<Button>()->AddListener([&] { ++clicks; });
    SceneObject* label = Box("Label", buttonObject, {0, 0}, {280, 100}, false);
    label->AddComponent<UiText>()->SetText("Catch");

    Tap(label);  // the label catches the hit, the button handles it
    EXPECT_EQ(clicks, 1);
    // Enter goes to everything under the pointer; down, up and click stop at the button.
    EXPECT_EQ(journal, (Journal{"Outer.enter"}));

    journal.clear();
    // This is x = 740, inside Outer (290 to 790) and outside the button (390 to 690). No enter is
    // recorded, because the pointer has been over Outer since the first tap and never left it.
    Tap(CentreOf(outer) + Vec2(200, 0));  // outside the button: the panel's own handler
    EXPECT_EQ(journal, (Journal{"Outer.down", "Outer.up", "Outer.click"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DownHandlerWithoutClickStillTakesThePress) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* area = Box("Joystick", canvas, {0, 0}, {1080, 1920});
    area->AddComponent<PressOnly>(&journal);
    Input::InjectPointerDown({300, 300});
    engine.Step(FRAME);
    EXPECT_EQ(Ui().PressedObject(), area);
    // The pointer travels 400 pixels, far past the drag threshold, but nothing here handles drags.
    // The press therefore stays with the area, which still gets its up.
    Input::InjectPointerMove({700, 300});
    engine.Step(FRAME);
    Input::InjectPointerUp();
    engine.Step(FRAME);
    EXPECT_EQ(journal, (Journal{"Joystick.down", "Joystick.up"}));
    EXPECT_EQ(Ui().PressedObject(), nullptr);
}

// Both halves move from A to B and differ in where the pointer is released: over B there is no
// click, back over A there is one.
TEST_F(UiTest, ClickNeedsDownAndUpOverTheSameElement) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* a = Box("A", canvas, {-200, 0}, {200, 200});
    SceneObject* b = Box("B", canvas, {200, 0}, {200, 200});
    a->AddComponent<Recorder>(&journal);
    b->AddComponent<Recorder>(&journal);
    // The centres are 400 pixels apart, so with the normal threshold the moves would count as
    // drags. Recorder handles drags too and would add those events to the journal.
    Ui().SetDragThreshold(10000);  // keep dragging out of this test

    Input::InjectPointerDown(CentreOf(a));
    Input::InjectPointerMove(CentreOf(b));
    Input::InjectPointerUp();
    // One step has to work off all three injections one by one. If only the last position counted,
    // A would get no enter or down.
    engine.Step(FRAME);
    // The up goes to the element that took the press, wherever the pointer is; no click.
    EXPECT_EQ(journal, (Journal{"A.enter", "A.down", "A.exit", "B.enter", "A.up"}));

    journal.clear();
    // The pointer was left over B by the first half, so the journal starts with B.exit before A is
    // entered and pressed.
    Input::InjectPointerDown(CentreOf(a));
    engine.Step(FRAME);
    Input::InjectPointerMove(CentreOf(b));
    engine.Step(FRAME);
    Input::InjectPointerMove(CentreOf(a) + Vec2(10, 10));  // back over A before letting go
    engine.Step(FRAME);
    Input::InjectPointerUp();
    engine.Step(FRAME);
    EXPECT_EQ(journal, (Journal{"B.exit", "A.enter", "A.down", "A.exit", "B.enter", "B.exit", "A.enter", "A.up",
                                "A.click"}));
}

// The area handles presses as well as drags, so the drag does not take the press away from it. It
// still gets a click after the up, and the end of the drag comes last.
TEST_F(UiTest, PointerEventsCarryPositionDeltaAndPressPosition) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* area = Box("Area", canvas, {0, 0}, {1000, 1000});
    auto* recorder = area->AddComponent<Recorder>(&journal);
    Input::InjectPointerDown({500, 900});
    // The first move covers (30, -40), a distance of 50 pixels, so it already starts the drag and
    // also delivers the first drag event.
    Input::InjectPointerMove({530, 860});
    Input::InjectPointerMove({560, 820});
    Input::InjectPointerUp();
    engine.Step(FRAME);
    EXPECT_EQ(journal, (Journal{"Area.enter", "Area.down", "Area.begin", "Area.drag", "Area.drag", "Area.up",
                                "Area.click", "Area.end"}));
    // This recorder is the journal's sole writer, so its event list has the same indices as the
    // journal above: 1 is the down and 4 the second drag.
    const PointerEvent& down = recorder->events[1];
    EXPECT_EQ(down.position, Vec2(500, 900));
    EXPECT_EQ(down.pressPosition, Vec2(500, 900));
    EXPECT_TRUE(down.hit.Is(area));
    const PointerEvent& secondDrag = recorder->events[4];
    EXPECT_EQ(secondDrag.position, Vec2(560, 820));
    // The delta counts from the previous move, (560, 820) minus (530, 860), and not from the press
    // position, which stays the same through the whole gesture.
    EXPECT_EQ(secondDrag.delta, Vec2(30, -40));
    EXPECT_EQ(secondDrag.pressPosition, Vec2(500, 900));
    EXPECT_TRUE(secondDrag.dragging);
    EXPECT_TRUE(secondDrag.pressed.Is(area));
}

// A scroll list with buttons in it: a short press belongs to the item, but once the pointer passes
// the threshold the list takes over and the item must not click.
TEST_F(UiTest, DragStartsPastTheThresholdAndTakesThePressFromAnotherTarget) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* list = Box("List", canvas, {0, 0}, {800, 800});
    struct DragOnly : Component, BeginDragHandler, DragHandler, EndDragHandler {
        explicit DragOnly(Journal* j) : journal(j) {}
        // A local struct cannot reach the members of the enclosing test, so it carries its own
        // pointer to the fixture's journal.
        Journal* journal;
        void OnBeginDrag(const PointerEvent&) override { journal->push_back("List.begin"); }
        void OnDrag(const PointerEvent& e) override {
            journal->push_back("List.drag " + std::to_string(static_cast<int>(e.delta.y)));
        }
        void OnEndDrag(const PointerEvent&) override { journal->push_back("List.end"); }
    };
    list->AddComponent<DragOnly>(&journal);
    SceneObject* item = Box("Item", list, {0, 0}, {300, 100});
    int clicks = 0;
    auto* button = item->AddComponent<Button>();
    button->AddListener([&] { ++clicks; });
    // Button and PressOnly share one object and both get the press: the journal shows the second,
    // IsPressed the first.
    item->AddComponent<PressOnly>(&journal);

    const Vec2 at = CentreOf(item);
    Input::InjectPointerDown(at);
    Input::InjectPointerMove(at + Vec2(0, 6));  // below the 10-pixel threshold: still a press
    engine.Step(FRAME);
    EXPECT_EQ(journal, (Journal{"Item.down"}));
    EXPECT_TRUE(button->IsPressed());
    // The distance from the press is now 16, past the threshold. The first drag delta is 16 - 6 =
    // 10, counted from the last move, and the next one is 20 - 16 = 4.
    Input::InjectPointerMove(at + Vec2(0, 16));
    Input::InjectPointerMove(at + Vec2(0, 20));
    engine.Step(FRAME);
    Input::InjectPointerUp();
    engine.Step(FRAME);
    // Item.up comes when the drag begins, not at the release, so the item can drop its pressed
    // state. The real release then ends the drag and sends the item no second up.
    EXPECT_EQ(journal, (Journal{"Item.down", "List.begin", "Item.up", "List.drag 10", "List.drag 4", "List.end"}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
}

// The HUD bar covers y from 1660 to 1860. The raycaster returns the cube for any point, so only
// the UI's own hit can keep the first tap away from it.
TEST_F(UiTest, UiRaycastMissFallsBackToTheWorldRaycaster) {
    SceneObject* canvas = MakeCanvas("Canvas");
    Box("Hud", canvas, {0, 800}, {1080, 200});
    SceneObject* cube = engine.GetScene().CreateObject("Cube");
    cube->AddComponent<Recorder>(&journal);
    std::vector<Vec2> asked;
    Ui().SetWorldRaycaster([&](Vec2 p) -> SceneObject* {
        asked.push_back(p);
        return cube;
    });
    Tap(Vec2(540, 960 + 800));  // on the HUD bar: the world is not asked
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(asked.empty());
    // At y = 300 no element is hit. The object the raycaster returns gets the same enter, down, up
    // and click as a UI element would.
    Tap(Vec2(540, 300));
    EXPECT_EQ(journal, (Journal{"Cube.enter", "Cube.down", "Cube.up", "Cube.click"}));
    EXPECT_FALSE(asked.empty());
}

TEST_F(UiTest, ListenersCanBeRemovedEvenDuringTheClick) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* o = Box("Button", canvas, {0, 0}, {200, 100});
    auto* button = o->AddComponent<Button>();
    Journal calls;
    // The lambdas capture these ids by reference and read them at click time, after the
    // assignments below. For `added`, zero means not added yet, so the first listener adds it just
    // once however often it runs.
    Button::ListenerId second = 0, added = 0;
    const Button::ListenerId first = button->AddListener([&] {
        calls.push_back("first");
        button->RemoveListener(second);  // not called later in this click
        if (!added) added = button->AddListener([&] { calls.push_back("added"); });  // waits for the next click
    });
    second = button->AddListener([&] { calls.push_back("second"); });
    Button::ListenerId self = 0;
    self = button->AddListener([&] {
        calls.push_back("self");
        button->RemoveListener(self);
    });

    // The first click drops `second` before its turn, leaves the new listener for later and lets
    // `self` remove itself while it runs.
    Tap(o);
    EXPECT_EQ(calls, (Journal{"first", "self"}));
    calls.clear();
    Tap(o);
    EXPECT_EQ(calls, (Journal{"first", "added"}));

    EXPECT_TRUE(button->RemoveListener(first));
    // Removing an id that is already gone reports false and leaves the other listeners in place.
    EXPECT_FALSE(button->RemoveListener(first));
    calls.clear();
    Tap(o);
    EXPECT_EQ(calls, (Journal{"added"}));
    button->RemoveAllListeners();
    calls.clear();
    Tap(o);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(button->ListenerCount(), 0u);
}

// Three listeners run in the order they were added. An exception ends only the listener that threw
// it, while destroying the button ends the whole click, so the third is never reached.
TEST_F(UiTest, AListenerThatDestroysItsButtonOrThrowsDoesNotBreakTheClick) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* o = Box("Button", canvas, {0, 0}, {200, 100});
    auto* button = o->AddComponent<Button>();
    Journal calls;
    button->AddListener([&] {
        calls.push_back("throws");
        throw std::runtime_error("boom");
    });
    button->AddListener([&] {
        calls.push_back("destroys");
        engine.GetScene().Destroy(o);
    });
    button->AddListener([&] { calls.push_back("never"); });
    LogCapture log;
    Tap(o);
    EXPECT_EQ(calls, (Journal{"throws", "destroys"}));
    EXPECT_TRUE(log.Contains("boom"));
    // The log entry carries the button's path as well as the exception's text, so a failing
    // listener can be traced to its object.
    EXPECT_TRUE(log.Contains("Canvas/Button"));
    engine.Step(FRAME);
    // The tap uses a plain screen point, because CentreOf would read a component of the destroyed
    // object.
    Tap(Vec2(540, 960));  // nothing left there
    EXPECT_EQ(calls.size(), 2u);
}

// The window behind is a button as well, so its counter shows whether a refused tap leaks through
// to the parent.
TEST_F(UiTest, ButtonsThatAreNotInteractableIgnoreTapsAndStillSwallowThem) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* window = Box("Window", canvas, {0, 0}, {600, 600});
    int windowClicks = 0;
    window->AddComponent<Button>()->AddListener([&] { ++windowClicks; });
    SceneObject* o = Box("Button", window, {0, 0}, {200, 100});
    auto* button = o->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });

    button->SetInteractable(false);
    Tap(o);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(windowClicks, 0);
    // A click from code obeys the same rule as a tap and reports by its result whether it went
    // through.
    EXPECT_FALSE(button->Click());

    button->SetInteractable(true);
    // The button's own flag is on again, so the refusal now comes from the group on its parent
    // alone.
    auto* group = window->AddComponent<CanvasGroup>();
    group->SetInteractable(false);
    Tap(o);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsInteractable());

    group->SetInteractable(true);
    Tap(o);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, HiddenOrShrunkElementsCannotBeTapped) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* o = Box("Catch", canvas, {0, -700}, {300, 150});
    int clicks = 0;
    o->AddComponent<Button>()->AddListener([&] { ++clicks; });
    // The point is taken while the element has its full size, so every tap below lands on the same
    // spot, (540, 260), whatever the element or canvas does.
    const Vec2 at = CentreOf(o);
    o->SetLocalScale(Vec3(0));  // the HUD hides action buttons by scaling them to nothing
    Tap(at);
    EXPECT_EQ(clicks, 0);
    o->SetLocalScale(Vec3(1));
    canvas->GetComponent<Canvas>()->SetEnabled(false);
    Tap(at);
    EXPECT_EQ(clicks, 0);
    canvas->GetComponent<Canvas>()->SetEnabled(true);
    Tap(at);
    EXPECT_EQ(clicks, 1);
}

// The pointer goes from x = 690, over Coin only, to Icon in the middle and then off both. Leaving
// both at once sends the exits from the inside out, child before parent.
TEST_F(UiTest, EnterAndExitFollowThePointerAcrossNestedElements) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* coin = Box("Coin", canvas, {0, 0}, {400, 400});
    coin->AddComponent<Recorder>(&journal);
    SceneObject* icon = Box("Icon", coin, {0, 0}, {100, 100});
    icon->AddComponent<Recorder>(&journal);
    Input::InjectPointerMove({540 + 150, 960});
    engine.Step(FRAME);
    Input::InjectPointerMove({540, 960});  // onto the child: the parent stays entered
    engine.Step(FRAME);
    Input::InjectPointerMove({10, 10});
    engine.Step(FRAME);
    EXPECT_EQ(journal, (Journal{"Coin.enter", "Icon.enter", "Icon.exit", "Coin.exit"}));
    EXPECT_EQ(Ui().HoveredObject(), nullptr);
}
