// The title and level-end windows: opened by their game states, with the buttons that move
// the game on, and finished templates.
#include "WindowsFixture.h"

#include "core/state/LevelMgr.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "ui/FlickerProxy.h"
#include "ui/GameOverWindow.h"
#include "ui/MainWindow.h"
#include "ui/PauseWindow.h"
#include "ui/SettingWindow.h"

namespace windowstest {
namespace {

TEST_F(WindowsTest, EveryWindowTemplateHoldsItsControlsWithPicturesAndLabels) {
    StartGame();
    // Asking for the instances is enough to have the windows built; none of the four is opened
    // here.
    MainWindow* title = MainWindow::Instance();
    GameOverWindow* over = GameOverWindow::Instance();
    SettingWindow* settings = SettingWindow::Instance();
    PauseWindow* pause = PauseWindow::Instance();
    ASSERT_TRUE(title && over && settings && pause);
    const std::vector<eng::Ref<eng::Button>> buttons{title->btnStart, over->btnNext, over->btnReplay, settings->btnMusic,
                                                     settings->btnSound, settings->btnVibrate, settings->btnClose,
                                                     pause->btnResume, pause->btnSetting, BattleWindow::Instance()->btnSetting};
    for (const auto& button : buttons) {
        // Fatal, because the lines below go through the button.
        ASSERT_TRUE(button);
        const auto* picture = button->GameObject().GetComponent<eng::UiImage>();
        ASSERT_TRUE(picture) << button->GameObject().Path();
        EXPECT_TRUE(picture->Sprite()) << button->GameObject().Path();
        EXPECT_TRUE(button->TintEnabled()) << button->GameObject().Path() << " darkens while pressed";
    }
    EXPECT_TRUE(over->view_WinView && over->view_LoseView && over->txtTile);
    // The paths are part of what is tested: renaming these nodes in the template breaks the checks
    // here.
    EXPECT_TRUE(title->GameObject().Find("Root/Logo")->GetComponent<eng::UiImage>()->Sprite());
    EXPECT_TRUE(title->GameObject().Find("Root/txtHint")->GetComponent<FlickerProxy>());
    EXPECT_EQ(title->btnStart->GameObject().Find("Label")->GetComponent<eng::UiText>()->Text(), "Play");
    ExpectNoErrors();
}

TEST_F(WindowsTest, TheLevelEndShowsTheWinViewAfterAWonLevelAndTheLoseViewOtherwise) {
    StartGame();
    // Won, lost, then won again on the same window, so the views must be switched on every opening
    // and in both directions, not just set up once.
    for (const bool won : {true, false, true}) {
        // Set before LevelOver is sent, as the message opens the window that shows the result.
        LevelMgr::Instance().CurLevelInfo()->SetSucceed(won);
        // From the second round on the state is still GameOver; leaving it first makes the next
        // LevelOver a real change of state.
        if (GameStateMgr::Instance().curState == GameState::GameOver)
            GameStateMgr::Instance().SwitchState(GameState::Main);
        Send::SendMsg(SendType::LevelOver, {});
        ASSERT_EQ(GameStateMgr::Instance().curState, GameState::GameOver);
        GameOverWindow* over = GameOverWindow::Instance();
        ASSERT_TRUE(over && over->hasOpen);
        EXPECT_FALSE(IsOpen("BattleWindow"));
        EXPECT_EQ(over->view_WinView->ActiveSelf(), won);
        EXPECT_EQ(over->view_LoseView->ActiveSelf(), !won);
        // Asks for the hierarchy, so a button counts as hidden when the view around it is switched
        // off, whatever its own flag says.
        EXPECT_EQ(over->btnNext->GameObject().ActiveInHierarchy(), won);
        EXPECT_EQ(over->btnReplay->GameObject().ActiveInHierarchy(), !won);
    }
}

TEST_F(WindowsTest, NextSendsLevelUpOnceThenTheTitleOpens) {
    StartGame();
    Send::SendMsg(SendType::LevelOver, {});
    Run(0.4f);  // past the opening
    // Created just before the tap, so the counts cover what the button sends and not what the
    // start of the game did.
    Journal levelUps(SendType::LevelUp);
    Journal replays(SendType::Replay);
    // Taken beforehand because the tap itself moves the level on.
    const int logLevel = LevelMgr::Instance().LogLevel();
    Tap(GameOverWindow::Instance()->btnNext);
    EXPECT_EQ(levelUps.count, 1);
    EXPECT_EQ(replays.count, 0);
    EXPECT_EQ(LevelMgr::Instance().LogLevel(), logLevel + 1);  // advanced before the title opened
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_TRUE(IsOpen("MainWindow"));
    EXPECT_FALSE(GameOverWindow::Instance()->hasOpen);
    // The closed window's button does nothing more.
    EXPECT_FALSE(GameOverWindow::Instance()->btnNext->Click());
    // Still one: the refused click sent no second LevelUp.
    EXPECT_EQ(levelUps.count, 1);
    ExpectNoErrors();
}

TEST_F(WindowsTest, RestartSendsReplayOnceThenTheTitleOpens) {
    StartGame();
    // Marks the level as lost, so that the lose view with the replay button is the one shown.
    LevelMgr::Instance().CurLevelInfo()->SetSucceed(false);
    Send::SendMsg(SendType::LevelOver, {});
    Run(0.4f);
    Journal levelUps(SendType::LevelUp);
    Journal replays(SendType::Replay);
    // Kept for comparing addresses only; after the replay the object behind it may be gone.
    eng::SceneObject* before = LevelMgr::Instance().CurLevelInfo()->ItemGO();
    Tap(GameOverWindow::Instance()->btnReplay);
    EXPECT_EQ(replays.count, 1);
    EXPECT_EQ(levelUps.count, 0);
    EXPECT_NE(LevelMgr::Instance().CurLevelInfo()->ItemGO(), before);  // the level was rebuilt
    EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Main);
    EXPECT_TRUE(IsOpen("MainWindow"));
    ExpectNoErrors();
}

TEST_F(WindowsTest, StartOpensThePlayHudOnceAndSwitchesToBattle) {
    StartGame();
    // The title belongs to the Main state, so the game is sent there first and given time for the
    // title to open.
    GameStateMgr::Instance().SwitchState(GameState::Main);
    Run(0.4f);
    ASSERT_TRUE(IsOpen("MainWindow"));
    EXPECT_FALSE(IsOpen("BattleWindow"));
    // First with the HUD closed, then with it already open: Start must end in the same state both
    // times.
    for (const bool hudAlreadyOpen : {false, true}) {
        if (hudAlreadyOpen) {
            GameStateMgr::Instance().SwitchState(GameState::Main);
            Run(0.4f);
            WindowMgr::Instance().OpenWindow<BattleWindow>();
        }
        if (hudAlreadyOpen)
            EXPECT_TRUE(MainWindow::Instance()->btnStart->Click());  // the HUD lies over the title now
        else
            Tap(MainWindow::Instance()->btnStart);
        EXPECT_EQ(GameStateMgr::Instance().curState, GameState::Battle) << hudAlreadyOpen;
        // Counts the entries, since opening a HUD that is already open must not list it twice.
        EXPECT_EQ(TimesInOpenList("BattleWindow"), 1) << hudAlreadyOpen;
        EXPECT_TRUE(BattleWindow::Instance()->hasOpen);
        EXPECT_FALSE(MainWindow::Instance()->hasOpen);
        // hasOpen is false at once, but the title stays visible until its closing animation is
        // over.
        Run(0.4f);
        EXPECT_FALSE(MainWindow::Instance()->GameObject().ActiveSelf()) << "faded out";
    }
    ExpectNoErrors();
}

}  // namespace
}  // namespace windowstest
