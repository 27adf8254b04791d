/*
 * Drives the window manager through creating, opening, grouping, masking and closing windows, then
 * checks the UI root's lifetime and what broken templates report. The tests work through the
 * fixture's `windows` reference and read results from the window's own state, the scene objects
 * around it and the hook journal. The journal keeps order as well as occurrence, so a test can
 * show that one window's teardown came before another's setup. A close with an animation finishes
 * only as frames are stepped, so such a test calls Frames before it looks at the final state.
 */
#include "WindowTestSupport.h"

#include "platform/ui/Button.h"

#include <algorithm>

using namespace wintest;
using Hooks = std::vector<std::string>;

TEST_F(WindowTest, OpeningAndClosingAreIdempotent) {
    // Read first and compared as a difference, so earlier reads, such as the fixture loading the
    // UI root, do not count.
    const std::size_t readsBefore = eng::Resources::TemplateReads();
    windows.OpenWindow<PlainWin>();
    // If this second open went through, the four opening hooks and the openList entry below would
    // appear twice.
    windows.OpenWindow<PlainWin>();
    BaseWindow* window = windows.GetWindow("PlainWin");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(PlainWin::Instance(), window);
    EXPECT_EQ(eng::Resources::TemplateReads() - readsBefore, 1u);  // made once, remembered after
    EXPECT_EQ(window->GameObject().Name(), "Win_PlainWin");
    EXPECT_TRUE(window->hasOpen);
    EXPECT_TRUE(window->GameObject().ActiveSelf());
    EXPECT_EQ(windows.openList, std::vector<std::string>{"PlainWin"});
    EXPECT_EQ(HooksOf("PlainWin"), (Hooks{"InitCtrl", "OnPreOpen", "InitMsg", "OnOpen"}));

    windows.CloseWindow<PlainWin>();
    // The repeated close goes by name instead of by type; it must not add a second ClearMsg,
    // OnPreClose or OnClose.
    windows.CloseWindow("PlainWin");
    EXPECT_FALSE(window->hasOpen);
    EXPECT_FALSE(window->GameObject().ActiveSelf());
    EXPECT_TRUE(windows.openList.empty());
    // PlainWin's settings name no close animation, so OnClose is in the journal before any frame
    // is stepped. There is no CloseWindow entry: closing through the manager does not pass through
    // the window's own CloseWindow.
    EXPECT_EQ(HooksOf("PlainWin"),
              (Hooks{"InitCtrl", "OnPreOpen", "InitMsg", "OnOpen", "ClearMsg", "OnPreClose", "OnClose"}));
    // The extra frames would expose a hook that runs late; the total stays at four opening hooks
    // plus three closing ones.
    Frames(3);
    EXPECT_EQ(HooksOf("PlainWin").size(), 7u);
}

TEST_F(WindowTest, FirstRequestMakesTheWindowHiddenUnderTheCanvasOfItsType) {
    // Asking for the instance is enough to create the window; nothing has opened it yet.
    ModalWin* modal = ModalWin::Instance();
    ASSERT_NE(modal, nullptr);
    EXPECT_FALSE(modal->hasOpen);
    EXPECT_FALSE(modal->GameObject().ActiveSelf());
    EXPECT_EQ(HooksOf("ModalWin"), Hooks{"InitCtrl"});  // created, not opened
    EXPECT_EQ(modal->GameObject().Parent(), CanvasObject(WindowType::Modal));
    // The fixture gives this template position [5, 6, 0] and openPos [0, 40, 0], so the two
    // position checks tell the template's placement from the one set on opening.
    EXPECT_EQ(modal->GameObject().LocalPosition(), eng::Vec3(5, 6, 0));  // local placement kept
    // The fixture's template lists no CanvasGroup, so finding one here shows that it was added.
    EXPECT_NE(modal->GameObject().GetComponent<eng::CanvasGroup>(), nullptr);  // added on creation

    windows.OpenWindow<ModalWin>();
    EXPECT_EQ(modal->GameObject().LocalPosition(), eng::Vec3(0, 40, 0));  // ResetWindow: openPos
    // GetWindow creates by name just as Instance does by type. PlainWin's settings leave
    // windowType out, which puts it under Normal.
    EXPECT_EQ(windows.GetWindow("PlainWin")->GameObject().Parent(), CanvasObject(WindowType::Normal));
    EXPECT_EQ(windows.GetWindow("TipWin")->GameObject().Parent(), CanvasObject(WindowType::Tips));

    // The canvases draw back to front in type order.
    int previous = -1000000;
    for (WindowType type : {WindowType::Normal, WindowType::Modal, WindowType::Tips, WindowType::System}) {
        eng::Canvas* canvas = CanvasObject(type)->GetComponent<eng::Canvas>();
        // Strictly greater, so two types sharing one sort order fail too.
        EXPECT_GT(canvas->SortOrder(), previous);
        previous = canvas->SortOrder();
    }
}

TEST_F(WindowTest, AnOpenedWindowIsDrawnOverTheOthersOfItsCanvas) {
    windows.OpenWindow<PlainWin>();
    windows.OpenWindow<OtherWin>();
    eng::SceneObject* canvas = CanvasObject(WindowType::Normal);
    eng::SceneObject* plain = &windows.GetWindow("PlainWin")->GameObject();
    eng::SceneObject* other = &windows.GetWindow("OtherWin")->GameObject();
    EXPECT_EQ(canvas->Child(canvas->ChildCount() - 1), other);
    // Both windows exist by now, so this shows that moving to the front happens on reopening as
    // well as on creation.
    windows.CloseWindow<PlainWin>();
    windows.OpenWindow<PlainWin>();
    EXPECT_EQ(canvas->Child(canvas->ChildCount() - 1), plain);
    EXPECT_EQ(windows.openList, (std::vector<std::string>{"OtherWin", "PlainWin"}));
}

TEST_F(WindowTest, OpeningAGroupWindowClosesItsGroupBeforeItsPreOpen) {
    // GroupA and GroupB are both in group 2, and GroupA has a 0.2 s Scale animation for closing.
    windows.OpenWindow<GroupA>();
    windows.OpenWindow<PlainWin>();  // group 0: closes nothing
    EXPECT_TRUE(GroupA::Instance()->hasOpen);
    windows.OpenWindow<GroupB>();

    BaseWindow* a = GroupA::Instance();
    EXPECT_FALSE(a->hasOpen);
    // IndexIn gives the journal's size for a missing line, so these checks also fail if GroupA's
    // hook did not run at all. The CloseWindow entry shows that a group close goes through the
    // window's own CloseWindow.
    EXPECT_LT(IndexIn("GroupA.CloseWindow"), IndexIn("GroupB.OnPreOpen"));
    EXPECT_LT(IndexIn("GroupA.ClearMsg"), IndexIn("GroupB.OnPreOpen"));
    EXPECT_LT(IndexIn("GroupA.OnPreClose"), IndexIn("GroupB.OnPreOpen"));
    // GroupA closes with its animation: still shown until it ends.
    EXPECT_TRUE(a->GameObject().ActiveSelf());
    // An index equal to the journal's size means "not there yet": OnClose waits for the animation.
    EXPECT_EQ(IndexIn("GroupA.OnClose"), Journal().size());
    // 20 frames of 1/60 s are about 0.33 s, past GroupA's 0.2 s.
    Frames(20);
    EXPECT_FALSE(a->GameObject().ActiveSelf());
    EXPECT_LT(IndexIn("GroupA.OnClose"), Journal().size());
    EXPECT_TRUE(PlainWin::Instance()->hasOpen);
    EXPECT_EQ(windows.openList, (std::vector<std::string>{"PlainWin", "GroupB"}));

    // Group 0 is closed only on request, and then every member of it.
    windows.OpenWindow<OtherWin>();
    // The list is PlainWin, GroupB, OtherWin here: both ends must go and the entry between them
    // must stay.
    windows.CloseGroupWindow(0);
    EXPECT_FALSE(PlainWin::Instance()->hasOpen);
    EXPECT_FALSE(OtherWin::Instance()->hasOpen);
    EXPECT_TRUE(GroupB::Instance()->hasOpen);
    EXPECT_EQ(windows.openList, std::vector<std::string>{"GroupB"});
    windows.CloseGroupWindow(2);
    EXPECT_TRUE(windows.openList.empty());
}

TEST_F(WindowTest, MasksAreMadeOnDemandAndReused) {
    windows.OpenWindow<MaskWinA>();
    windows.OpenWindow<MaskWinB>();
    ASSERT_EQ(windows.maskItemViewList.size(), 2u);
    for (const char* name : {"MaskWinA", "MaskWinB"}) {
        SCOPED_TRACE(name);
        BaseWindow* window = windows.GetWindow(name);
        // The window refers to its mask weakly; the lock keeps the mask alive during the checks.
        auto mask = window->mask.lock();
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->State, UIMaskState::Use);
        eng::SceneObject* maskObject = mask->ItemGO.Get();
        ASSERT_NE(maskObject, nullptr);
        EXPECT_EQ(maskObject->Name(), "Mask");
        EXPECT_TRUE(maskObject->ActiveSelf());
        EXPECT_EQ(maskObject->Parent(), window->GameObject().Parent());
        // Checked after both windows are open, so opening MaskWinB must not have come between
        // MaskWinA and its mask.
        EXPECT_EQ(maskObject->SiblingIndex() + 1, window->GameObject().SiblingIndex());  // right behind
        EXPECT_EQ(maskObject->Layer(), window->GameObject().Layer());
    }
    auto maskOfA = windows.GetWindow("MaskWinA")->mask.lock();
    EXPECT_NE(maskOfA, windows.GetWindow("MaskWinB")->mask.lock());

    windows.CloseWindow<MaskWinA>();
    // A released mask is hidden and marked free, not destroyed, so the next masked window can take
    // it over.
    EXPECT_EQ(maskOfA->State, UIMaskState::None);
    EXPECT_FALSE(maskOfA->ItemGO->ActiveSelf());
    // maskOfA still keeps the mask alive, so an expired pointer here means the window let go of
    // it, not that the mask died.
    EXPECT_TRUE(windows.GetWindow("MaskWinA")->mask.expired());

    windows.OpenWindow<MaskWinC>();
    EXPECT_EQ(windows.maskItemViewList.size(), 2u);
    // Same mask object as before, now moved behind a different window.
    EXPECT_EQ(windows.GetWindow("MaskWinC")->mask.lock(), maskOfA);
    EXPECT_EQ(maskOfA->State, UIMaskState::Use);
    EXPECT_EQ(maskOfA->ItemGO->SiblingIndex() + 1, windows.GetWindow("MaskWinC")->GameObject().SiblingIndex());

    // With both masks in use again, the next masked window gets a new one.
    windows.OpenWindow<MaskWinA>();
    EXPECT_EQ(windows.maskItemViewList.size(), 3u);
}

TEST_F(WindowTest, AMissingTemplateIsReportedOnceThenTheWindowReadsAsNone) {
    eng::LogCapture log;
    windows.OpenWindow<MissingWin>();
    EXPECT_TRUE(log.Contains("Failed UIPrb_Local from ui/Win_MissingWin"));
    EXPECT_TRUE(log.Contains("无法获得窗口MissingWin资源！"));
    EXPECT_TRUE(log.Contains("open window fail window is null MissingWin"));
    // Empties the capture, so the exact comparison below covers only what follows the first
    // attempt.
    log.TakeLines();

    const std::size_t readsBefore = eng::Resources::TemplateReads();
    windows.OpenWindow<MissingWin>();
    windows.CloseWindow<MissingWin>();
    EXPECT_EQ(MissingWin::Instance(), nullptr);
    // Three calls but two lines, and neither is about the template: the failed load is not tried
    // or reported again.
    const std::vector<eng::LogLine> expected{{eng::LogLevel::Error, "open window fail window is null MissingWin"},
                                             {eng::LogLevel::Error, "open window fail window is null MissingWin"}};
    EXPECT_EQ(log.Lines(), expected);
    EXPECT_EQ(eng::Resources::TemplateReads(), readsBefore);
    // The failure is remembered as an entry with a null window. The count comes first because
    // indexing a standard map would add a missing entry and let the null check pass anyway.
    ASSERT_EQ(windows.allList.count("MissingWin"), 1u);
    EXPECT_EQ(windows.allList["MissingWin"].Get(), nullptr);
    EXPECT_TRUE(windows.openList.empty());
}

TEST_F(WindowTest, ATemplateWithoutAWindowComponentGivesNoWindow) {
    eng::LogCapture log;
    // The class is registered, but the fixture's template for it carries a WindowInfo alone.
    EXPECT_EQ(windows.GetWindow("NoScriptWin"), nullptr);
    EXPECT_TRUE(log.Contains("预制上没有挂对应的脚本:NoScriptWin"));
    log.TakeLines();
    windows.OpenWindow<NoScriptWin>();
    EXPECT_EQ(log.Lines(), (std::vector<eng::LogLine>{{eng::LogLevel::Error, "open window fail window is null NoScriptWin"}}));
    Frames(1);
    EXPECT_EQ(engine.GetScene().Find("Win_NoScriptWin"), nullptr);  // the orphaned copy is gone
}

TEST_F(WindowTest, TappingBesideTheContentClosesACloseOnEmptyWindow) {
    windows.OpenWindow<TapCloseWin>();
    BaseWindow* window = TapCloseWin::Instance();
    eng::SceneObject* button = window->emptyClose.Get();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Name(), "EmptyClose");
    EXPECT_EQ(button->Parent(), &window->GameObject());
    // As first child it lies behind the rest of the window, so the content gets its taps first.
    EXPECT_EQ(button->SiblingIndex(), 0);
    EXPECT_EQ(button->Layer(), window->GameObject().Layer());
    EXPECT_EQ(button->GetComponent<eng::Button>()->ListenerCount(), 1u);
    Frames(1);

    // This is the centre of the 1080 by 1920 screen. The next tap is 440 pixels to the side of it,
    // so a 400 wide panel covering the centre cannot reach that far.
    Tap(eng::Vec2(540, 960));  // on the panel: stays open
    EXPECT_TRUE(window->hasOpen);
    Tap(eng::Vec2(100, 150));  // beside it
    EXPECT_FALSE(window->hasOpen);
    EXPECT_FALSE(window->GameObject().ActiveSelf());
    // Unlike a close through the manager, the tap goes through the window's own CloseWindow, hence
    // the extra entry before ClearMsg.
    EXPECT_EQ(HooksOf("TapCloseWin"),
              (Hooks{"InitCtrl", "OnPreOpen", "InitMsg", "OnOpen", "CloseWindow", "ClearMsg", "OnPreClose", "OnClose"}));

    // Re-opened, it has still only the one close area.
    windows.OpenWindow<TapCloseWin>();
    int areas = 0;
    for (const auto& child : window->GameObject().Children()) areas += child->Name() == "EmptyClose";
    EXPECT_EQ(areas, 1);
}

TEST_F(WindowTest, ASecondUiRootRemovesItself) {
    UIRootTwoD* first = UIRootTwoD::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(uiRootObject->KeepAcrossLoads());
    eng::LogCapture log;
    eng::SceneObject* second = eng::Resources::LoadTemplate("Scene/UIRoot")->Instantiate();
    // Checked without stepping a frame: the second root has to give way while it is being
    // instantiated.
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_EQ(UIRootTwoD::Instance(), first);
    EXPECT_EQ(log.Lines(), (std::vector<eng::LogLine>{{eng::LogLevel::Info, " UIRoot2D Already Awaked !!! "}}));

    windows.OpenWindow<PlainWin>();
    engine.GetScene().Reload();  // the root and its windows survive scene loads
    Frames(1);
    EXPECT_EQ(UIRootTwoD::Instance(), first);
    ASSERT_NE(windows.GetWindow("PlainWin"), nullptr);
    EXPECT_TRUE(windows.GetWindow("PlainWin")->hasOpen);
}

TEST_F(WindowTest, BadWindowSettingsAreNamedWhenTheTemplateLoads) {
    // `info` is a broken piece of WindowInfo settings and `field` the name the log must mention.
    struct Case {
        const char* info;
        const char* field;
    };
    // Two unknown names, a number where a name belongs, a negative duration and a text where a
    // number belongs.
    const Case cases[] = {
        {R"("windowType": "Popup")", "windowType"},
        {R"("openAnimType": "Fly")", "openAnimType"},
        {R"("closeAnimType": 3)", "closeAnimType"},
        {R"("animTime": -1)", "animTime"},
        {R"("group": "two")", "group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        // Every round overwrites the same file, so a failed load must not be remembered, or the
        // next case would not name its own field.
        Window("BrokenWin", c.info);
        eng::LogCapture log;
        EXPECT_EQ(eng::Resources::LoadTemplate("ui/Win_BrokenWin"), nullptr);
        // Fatal because front() on an empty list is undefined.
        ASSERT_FALSE(log.Lines().empty());
        const std::string& line = log.Lines().front().text;
        EXPECT_NE(line.find("Win_BrokenWin.json"), std::string::npos) << line;
        // No BrokenWin component is registered by the fixture, so the field name in the first line
        // is what ties the failure to the bad setting.
        EXPECT_NE(line.find(c.field), std::string::npos) << line;
    }
}
