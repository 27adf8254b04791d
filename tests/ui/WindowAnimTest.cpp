/*
 * Checks how windows animate open and closed, and when their hooks run relative to the animation.
 * Windows record their hooks in a shared journal, which the tests clear at chosen moments so that
 * a comparison covers only what follows. Frames moves the tweens on, and LookOf and ExpectLook
 * compare the position, scale and alpha they produce. Later tests cover windows without an
 * animation, reopening during a close, the custom animation type and destruction halfway through.
 */
#include "WindowTestSupport.h"

#include "platform/scene/Time.h"

#include <cmath>
#include <functional>

using namespace wintest;
using Hooks = std::vector<std::string>;

namespace {

// What an animation changes, read off the window.
struct Look {
    eng::Vec3 position;
    float scale;
    float alpha;
};

// Scale is read from x alone, so one number stands for the whole scale. The window needs a
// CanvasGroup, because the pointer is used unchecked.
Look LookOf(BaseWindow* w) {
    return {w->GameObject().LocalPosition(), w->GameObject().LocalScale().x,
            w->GameObject().GetComponent<eng::CanvasGroup>()->Alpha()};
}

// Only y of the position is compared, the axis the sliding window moves along.
void ExpectLook(const Look& actual, const Look& expected) {
    EXPECT_NEAR(actual.position.y, expected.position.y, 1e-3f);
    EXPECT_NEAR(actual.scale, expected.scale, 1e-4f);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-4f);
}

}  // namespace

TEST_F(WindowTest, OpenAndCloseAnimationsRunOnUnscaledTimeAndEndInTheirHooks) {
    struct Case {
        const char* window;
        std::function<void()> open;
        std::function<void()> close;
        Look openStart;  // right after OpenWindow
        Look openEnd;
        Look closeEnd;  // after the close animation (the window is hidden then)
    };
    const eng::Vec3 zero(0);
    const Case cases[] = {
        {"SlideWin", [this] { windows.OpenWindow<SlideWin>(); }, [this] { windows.CloseWindow<SlideWin>(); },
         {eng::Vec3(0, -800, 0), 1, 1}, {eng::Vec3(0, 100, 0), 1, 1}, {eng::Vec3(0, -800, 0), 1, 1}},
        {"ScaleWin", [this] { windows.OpenWindow<ScaleWin>(); }, [this] { windows.CloseWindow<ScaleWin>(); },
         {zero, 0, 1}, {zero, 1, 1}, {zero, 0, 1}},
        {"AlphaWin", [this] { windows.OpenWindow<AlphaWin>(); }, [this] { windows.CloseWindow<AlphaWin>(); },
         {zero, 1, 0}, {zero, 1, 1}, {zero, 1, 0}},
        {"FadeWin", [this] { windows.OpenWindow<FadeWin>(); }, [this] { windows.CloseWindow<FadeWin>(); },
         {zero, 0, 0}, {zero, 1, 1}, {zero, 0, 0}},
    };
    // With the scale at 0 a tween on scaled time would stay at its start look and OnOpen would not
    // come.
    eng::Time::SetTimeScale(0);  // a paused game still animates its windows
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        Journal().clear();
        c.open();
        BaseWindow* window = windows.GetWindow(c.window);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->GameObject().ActiveSelf());
        ExpectLook(LookOf(window), c.openStart);
        // InitCtrl is in the list because this first open also creates the window. OnOpen is
        // missing until the tween ends.
        EXPECT_EQ(HooksOf(c.window), (Hooks{"InitCtrl", "OnPreOpen", "InitMsg"}));
        EXPECT_TRUE(window->tweener.IsActive());
        Frames(9);  // 0.15 s of the 0.3 s: on its way
        EXPECT_EQ(HooksOf(c.window).size(), 3u);
        Frames(12);
        // 21 frames are 0.35 s, so the 0.3 s tween has ended with a small margin.
        ExpectLook(LookOf(window), c.openEnd);
        EXPECT_EQ(HooksOf(c.window).back(), "OnOpen");
        EXPECT_FALSE(window->tweener.IsActive());

        c.close();
        EXPECT_EQ(HooksOf(c.window).back(), "OnPreClose");
        Frames(9);
        EXPECT_TRUE(window->GameObject().ActiveSelf());  // still fading, shrinking or sliding out
        Frames(12);
        EXPECT_EQ(HooksOf(c.window).back(), "OnClose");
        EXPECT_FALSE(window->GameObject().ActiveSelf());
        ExpectLook(LookOf(window), c.closeEnd);
    }
}

TEST_F(WindowTest, WithoutAnimationTheOpenHooksRunInsideOpenWindowInOrder) {
    // Instance() creates the window here, so InitCtrl falls before the journal is cleared and is
    // absent from the lists below.
    PlainWin* window = PlainWin::Instance();
    // Scale and alpha are spoiled first, so the look checked after opening can only come from a
    // reset.
    window->GameObject().SetLocalScale(eng::Vec3(0.25f));
    window->GameObject().GetComponent<eng::CanvasGroup>()->SetAlpha(0.1f);
    Journal().clear();
    windows.OpenWindow<PlainWin>();
    EXPECT_EQ(Journal(), (Hooks{"PlainWin.OnPreOpen", "PlainWin.InitMsg", "PlainWin.OnOpen"}));
    ExpectLook(LookOf(window), {eng::Vec3(0), 1, 1});  // ResetWindow
    windows.CloseWindow<PlainWin>();
    // The journal was not cleared between opening and closing, so the three open hooks still lead
    // the list.
    EXPECT_EQ(HooksOf("PlainWin"), (Hooks{"OnPreOpen", "InitMsg", "OnOpen", "ClearMsg", "OnPreClose", "OnClose"}));
}

TEST_F(WindowTest, AWindowReopenedWhileClosingStaysVisibleAndKeepsItsMask) {
    windows.OpenWindow<FadeWin>();
    Frames(30);
    BaseWindow* window = FadeWin::Instance();
    // Holding the locked pointer keeps this mask alive, so the later comparison cannot match a new
    // mask at a reused address.
    auto mask = window->mask.lock();
    ASSERT_TRUE(mask);

    windows.CloseWindow<FadeWin>();
    Frames(8);  // half way out
    EXPECT_LT(LookOf(window).scale, 0.9f);
    EXPECT_LT(LookOf(window).alpha, 0.9f);
    // Clearing here drops the hooks of the first open and of the interrupted close, leaving those
    // of the reopening.
    Journal().clear();
    windows.OpenWindow<FadeWin>();
    // A full second is well past both animations, so a close tween still running would have hidden
    // the window and logged OnClose.
    Frames(60);
    EXPECT_TRUE(window->hasOpen);
    EXPECT_TRUE(window->GameObject().ActiveSelf());
    EXPECT_EQ(HooksOf("FadeWin"), (Hooks{"OnPreOpen", "InitMsg", "OnOpen"}));  // no OnClose
    ExpectLook(LookOf(window), {eng::Vec3(0), 1, 1});  // the fade-out did not carry on
    EXPECT_EQ(window->mask.lock(), mask);
    EXPECT_EQ(mask->State, UIMaskState::Use);
    EXPECT_TRUE(mask->ItemGO->ActiveSelf());
    // Reopening takes no second mask, and the one in use sits directly before the window among its
    // siblings.
    EXPECT_EQ(windows.maskItemViewList.size(), 1u);
    EXPECT_EQ(mask->ItemGO->SiblingIndex() + 1, window->GameObject().SiblingIndex());

    windows.CloseWindow<FadeWin>();
    Frames(30);
    // The mask is given up once the close has run to its end.
    EXPECT_EQ(mask->State, UIMaskState::None);
    EXPECT_FALSE(window->GameObject().ActiveSelf());
}

TEST_F(WindowTest, CustomAnimationsAreNotImplementedAndRunTheirHooksAtOnce) {
    eng::LogCapture log;
    windows.OpenWindow<CustomWin>();
    EXPECT_EQ(HooksOf("CustomWin").back(), "OnOpen");
    // Opening logs this error once and closing logs it again, which makes the two lines counted
    // below.
    EXPECT_EQ(log.Lines(), (std::vector<eng::LogLine>{{eng::LogLevel::Error, "未实现"}}));
    windows.CloseWindow<CustomWin>();
    EXPECT_EQ(HooksOf("CustomWin").back(), "OnClose");
    EXPECT_FALSE(CustomWin::Instance()->GameObject().ActiveSelf());
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines().back(), (eng::LogLine{eng::LogLevel::Error, "未实现"}));
}

TEST_F(WindowTest, AWindowDestroyedDuringItsAnimationRunsNoMoreHooks) {
    windows.OpenWindow<ScaleWin>();
    BaseWindow* window = ScaleWin::Instance();
    Frames(5);
    // Five frames in, the tween is still running. The journal is cleared after Destroy, so only
    // hooks that a surviving tween would run later can appear in it.
    engine.GetScene().Destroy(&window->GameObject());
    Journal().clear();
    Frames(30);
    EXPECT_TRUE(Journal().empty());

    // Asked for again, the window is made anew, closed.
    ScaleWin* fresh = ScaleWin::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->hasOpen);
    // The destroyed window has left the open list too, and creating the new one does not add it.
    EXPECT_TRUE(windows.openList.empty());
    windows.OpenWindow<ScaleWin>();
    Frames(30);
    // InitCtrl appears once: Instance() ran it when it made the new window, and OpenWindow did not
    // repeat it.
    EXPECT_EQ(HooksOf("ScaleWin"), (Hooks{"InitCtrl", "OnPreOpen", "InitMsg", "OnOpen"}));
}
