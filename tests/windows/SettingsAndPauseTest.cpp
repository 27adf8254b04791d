// The settings window from the HUD's button, its switches stored and applied at once; and
// the pause window, which stops game time until it closes.
#include "WindowsFixture.h"

#include "core/delay/CoDelegator.h"
#include "core/delay/DelayProxy.h"
#include "core/launch/SoundMgr.h"
#include "core/meta/SettingsMgr.h"
#include "farm/FishpondView.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/FishItemView.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiImage.h"
#include "player/PlayerMgr.h"
#include "player/PressProxy.h"
#include "ui/AnimText.h"
#include "ui/PauseWindow.h"
#include "ui/SettingWindow.h"
#include "ui/window/UIRootTwoD.h"

#include <functional>

namespace windowstest {
namespace {

// Looks for the picture on the button's own object, so the button must be set and have a UiImage
// beside it.
std::string SpriteOf(const eng::Ref<eng::Button>& button) {
    return button->GameObject().GetComponent<eng::UiImage>()->SpritePath();
}

class SettingsTest : public WindowsTest {
protected:
    // Goes through the HUD as a player would, so the game must be started and the HUD open. The
    // 0.3 s lets the opening finish before anyone taps inside.
    SettingWindow* OpenSettings() {
        Tap(BattleWindow::Instance()->btnSetting);
        Run(0.3f);
        return SettingWindow::Instance();
    }
};

TEST_F(SettingsTest, TheHudButtonOpensTheSwitchesAndATapFlipsOneAtOnce) {
    StartGame();
    SettingWindow* settings = OpenSettings();
    ASSERT_TRUE(settings && settings->hasOpen);
    SoundMgr& sound = SoundMgr::Instance();
    struct Case {
        eng::Ref<eng::Button> button;
        const char* key;
        std::function<bool()> muted;  // how the game hears it; none for vibration
    };
    // The vibration key is stored as "OpenVirate"; the spelling has to match the game's to the
    // letter.
    const Case cases[] = {
        {settings->btnMusic, "OpenMusic", [&] { return sound.MusicPlayer()->Mute(); }},
        {settings->btnSound, "OpenSound", [&] { return sound.SoundPlayer()->Mute(); }},
        {settings->btnVibrate, "OpenVirate", {}},
    };
    for (const Case& c : cases) {
        // Checked just before its own tap, so this also shows that the taps on earlier switches
        // left this one alone.
        EXPECT_EQ(SpriteOf(c.button), SettingWindow::ON_SPRITE) << c.key;
        Tap(c.button);
        // The default is the opposite of what is expected, so a key that was not stored fails.
        // Below, -1 likewise tells "not stored" from a stored 0.
        EXPECT_FALSE(LocalSave::GetBool(c.key, true)) << c.key;
        EXPECT_EQ(LocalSave::GetInt(c.key, -1), 0) << c.key;  // stored at once
        EXPECT_EQ(SpriteOf(c.button), SettingWindow::OFF_SPRITE) << c.key;
        // An empty std::function tests false; calling it would throw, so vibration skips this
        // part.
        if (c.muted) {
            EXPECT_TRUE(c.muted()) << c.key;
        }
    }
    // Only the tapped switch changed each time: all three are off now; back on one by one.
    for (const Case& c : cases) {
        Tap(c.button);
        // The default is false this time, so again only a stored value passes.
        EXPECT_TRUE(LocalSave::GetBool(c.key, false)) << c.key;
        EXPECT_EQ(SpriteOf(c.button), SettingWindow::ON_SPRITE) << c.key;
        if (c.muted) {
            EXPECT_FALSE(c.muted()) << c.key;
        }
    }
    EXPECT_FALSE(PressProxy::Pressing) << "no tap went through to the joystick";
    ExpectNoErrors();
}

TEST_F(SettingsTest, StoredSwitchesShowWhenTheWindowOpens) {
    // Stored before the game starts, so the switches must come from the saved values and not from
    // a tap.
    LocalSave::SetBool("OpenMusic", false);
    LocalSave::SetBool("OpenVirate", false);
    StartGame();
    SettingWindow* settings = OpenSettings();
    EXPECT_EQ(SpriteOf(settings->btnMusic), SettingWindow::OFF_SPRITE);
    // Nothing is stored for sound, and a switch without a value shows as on.
    EXPECT_EQ(SpriteOf(settings->btnSound), SettingWindow::ON_SPRITE);
    EXPECT_EQ(SpriteOf(settings->btnVibrate), SettingWindow::OFF_SPRITE);
}

TEST_F(SettingsTest, CloseButtonTapBesideAndEscapeEachCloseItAndAClosingOneTakesNoTaps) {
    StartGame();
    struct Case {
        const char* how;
        std::function<void(SettingWindow&)> close;
    };
    const Case cases[] = {
        {"close button", [this](SettingWindow& w) { Tap(w.btnClose); }},
        {"tap beside the card", [this](SettingWindow&) { TapAt({540, 120}); }},
        {"Escape", [this](SettingWindow&) { Key("Escape"); }},
    };
    // Every round reopens the same window from the HUD, so each way of closing must also leave it
    // fit to open again.
    for (const Case& c : cases) {
        SettingWindow* settings = OpenSettings();
        ASSERT_TRUE(settings->hasOpen) << c.how;
        c.close(*settings);
        EXPECT_FALSE(settings->hasOpen) << c.how;
        // With Escape in particular, one key press must close the settings without also opening
        // the pause.
        EXPECT_FALSE(PauseWindow::IsPaused()) << c.how;
        // Still fading out: its switches take no taps.
        ASSERT_TRUE(settings->GameObject().ActiveSelf()) << c.how;
        // Clicks the button directly, leaving aside where a tap would land. With nothing stored
        // yet the default true is read; a click that got through would have stored false.
        settings->btnMusic->Click();
        EXPECT_TRUE(LocalSave::GetBool("OpenMusic", true)) << c.how;
        // Long enough for the fade to end, which is when the object is switched off.
        Run(0.3f);
        EXPECT_FALSE(settings->GameObject().ActiveSelf()) << c.how;
    }
}

// Keeps several things running on game time at once, so that two snapshots can show whether any of
// them moved in between.
class PauseTest : public WindowsTest {
protected:
    // Game-time things under way: a tween, a routine's wait, a delayed action, a counting
    // number, fry swimming in pond 2-0 and the farmer walking under a held finger.
    void StartThings() {
        mover = engine.GetScene().CreateObject("Mover");
        // Linear, so x is ten times the seconds gone by: the run at the end of StartThings leaves
        // it at about 2.7, well short of 10.
        eng::Tweens::Move(mover, eng::Vec3(10, 0, 0), 1.0f).SetEase(eng::Ease::Linear);
        // This wait and the delayed action below take 0.5 s, while StartThings lets only about
        // 0.27 s pass, so both are still pending when the pause begins.
        CoDelegator::Coroutine(Wait(0.5f, &routineDone));
        CoDelegator::Coroutine(DelayProxy::Instance().CoDelay([this] { delayDone = true; }, 0.5f));
        counter = engine.GetScene().CreateObject("Counter", UIRootTwoD::Instance()->CanvasOf(WindowType::Normal))
                      ->AddComponent<AnimText>();
        // Set to 0 first so that the count to 1000 has a known start.
        counter->SetTarget(0);
        counter->SetTarget(1000);
        pond = PlaneMgr::Instance().GetFishpondView(2, 0);
        // The same point's fish list is read by Take(), so a fry put in another point would go
        // unseen.
        pond->AddFish(pond->PointItemList()[0]);
        farmer = PlayerMgr::Instance().ItemView()->ItemGO.Get();
        farmer->SetPositionAndRotation(eng::Vec3(-6, 0, -12), eng::QuatFromEuler(eng::Vec3(0, 90, 0)));
        // The finger goes down and a step handles it before the move, so the move counts as a drag
        // of 20 pixels from a known start. It stays down here; the test that calls this releases
        // it.
        eng::Input::InjectPointerDown({540, 500});
        engine.Step(FRAME);
        eng::Input::InjectPointerMove({540, 520});  // inside the dead zone: the farmer stands
        Run(0.25f);
    }
    // The parameters are copied into the coroutine's frame, but `done` is a pointer, so its target
    // must outlive the wait; the test passes a member of the fixture.
    static eng::Routine Wait(float seconds, bool* done) {
        co_await eng::WaitSeconds{seconds};
        *done = true;
    }
    struct Snapshot {
        eng::Vec3 mover, farmer;
        int counted;
        std::vector<eng::Vec3> fish;
        double gameTime;
    };
    Snapshot Take() const {
        // The braces fill the fields in the order they are declared, with the fish list empty
        // until the loop below; reordering Snapshot means reordering this line.
        Snapshot s{mover->Position(), farmer->Position(), counter->curValue, {}, eng::Time::TimeSinceStart()};
        for (const auto& fish : pond->PointItemList()[0]->fishItemList) s.fish.push_back(fish->ItemGO()->Position());
        return s;
    }

    eng::SceneObject* mover = nullptr;
    eng::SceneObject* farmer = nullptr;
    AnimText* counter = nullptr;
    std::shared_ptr<FishpondView> pond;
    bool routineDone = false;
    bool delayDone = false;
};

TEST_F(PauseTest, EscapeStopsGameTimeUntilThePauseWindowClosesAndThenAllGoesOn) {
    StartGame();
    StartThings();
    // Two empty fish lists would compare equal and prove nothing.
    ASSERT_FALSE(pond->PointItemList()[0]->fishItemList.empty());
    Key("Escape");
    ASSERT_TRUE(PauseWindow::IsPaused());
    EXPECT_EQ(eng::Time::TimeScale(), 0.0f);
    // Now 300 pixels from where the finger went down, so the farmer would set off at once if time
    // were running.
    eng::Input::InjectPointerMove({540, 800});  // the held finger pushes hard now
    const Snapshot paused = Take();
    // The count must be caught halfway: a number not yet started, or already at its target, would
    // stand still without a pause too.
    ASSERT_GT(paused.counted, 0);
    ASSERT_LT(paused.counted, 1000);
    // Longer than the 1 s tween and the 0.5 s waits, so anything that ignored the pause would have
    // finished by now.
    Run(2.0f);
    const Snapshot later = Take();
    // Compared exactly, with no tolerance: with a time scale of 0 nothing may creep on, however
    // little.
    EXPECT_EQ(later.gameTime, paused.gameTime);
    EXPECT_EQ(later.mover, paused.mover);
    EXPECT_EQ(later.farmer, paused.farmer);
    EXPECT_EQ(later.counted, paused.counted);
    EXPECT_EQ(later.fish, paused.fish);
    EXPECT_FALSE(routineDone);
    EXPECT_FALSE(delayDone);
    // The window itself opened on unscaled time.
    EXPECT_EQ(PauseWindow::Instance()->GameObject().LocalScale(), eng::Vec3(1));

    Key("Escape");
    EXPECT_FALSE(PauseWindow::IsPaused());
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    // The tween had about 0.73 s left and the waits about 0.23 s, so one second finishes them all
    // if they go on from where they stopped.
    Run(1.0f);
    EXPECT_TRUE(routineDone);
    EXPECT_TRUE(delayDone);
    EXPECT_EQ(counter->curValue, 1000);
    EXPECT_NEAR(mover->Position().x, 10, 1e-4);
    EXPECT_NE(farmer->Position(), paused.farmer) << "walks on under the finger";
    EXPECT_NE(Take().fish, paused.fish) << "the fry swim on";
    // Lifts the finger that StartThings put down.
    eng::Input::InjectPointerUp();
    ExpectNoErrors();
}

TEST_F(PauseTest, TheResumeButtonAndATapBesideTheCardResumeAndSettingsOpenOverThePause) {
    StartGame();
    for (const bool byButton : {true, false}) {
        // Called directly instead of through Escape, so this test depends only on the ways out of
        // the pause.
        PauseWindow::PauseGame();
        Run(0.3f);
        ASSERT_TRUE(PauseWindow::IsPaused());
        if (byButton)
            Tap(PauseWindow::Instance()->btnResume);
        else
            TapAt({540, 120});
        EXPECT_FALSE(PauseWindow::IsPaused()) << byButton;
        EXPECT_EQ(eng::Time::TimeScale(), 1.0f) << byButton;
        Run(0.3f);
    }
    PauseWindow::PauseGame();
    Run(0.3f);
    Tap(PauseWindow::Instance()->btnSetting);
    Run(0.3f);
    ASSERT_TRUE(SettingWindow::Instance()->hasOpen);
    // The settings are open on top while the pause below them stays in force.
    EXPECT_TRUE(PauseWindow::IsPaused());
    Key("Escape");  // the settings close first, the pause stays
    EXPECT_FALSE(SettingWindow::Instance()->hasOpen);
    EXPECT_TRUE(PauseWindow::IsPaused());
    Key("Escape");
    EXPECT_FALSE(PauseWindow::IsPaused());
}

TEST_F(PauseTest, OnlyPlayPausesAndLeavingPlayResumesTime) {
    StartGame();
    GameStateMgr::Instance().SwitchState(GameState::Main);
    PauseWindow::PauseGame();  // the window lost focus on the title screen
    // Outside play the call has to do nothing: no window and no change to the time scale.
    EXPECT_FALSE(PauseWindow::IsPaused());
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    Run(0.5f);
    PauseWindow::PauseGame();
    ASSERT_TRUE(PauseWindow::IsPaused());
    PauseWindow::PauseGame();  // focus lost again: still one pause
    // Counts entries instead of asking whether it is open, since a second entry would still read
    // as open.
    EXPECT_EQ(TimesInOpenList("PauseWindow"), 1);
    Send::SendMsg(SendType::LevelOver, {});  // a state change closes every window
    EXPECT_FALSE(PauseWindow::IsPaused());
    // No button or key closed the window this time, so the time scale must be restored by the
    // closing itself; otherwise the game would stay frozen after the level.
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);
}

}  // namespace
}  // namespace windowstest
