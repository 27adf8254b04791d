// The play HUD: counters on opening and from the bus, the action buttons, taps, the hint
// point, and the Battle state that opens it.
#include "HudFixture.h"

#include "core/save/CurrencyMgr.h"
#include "core/save/LocalSave.h"
#include "core/state/GameStateMgr.h"
#include "fish/BagMgr.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiText.h"

#include <algorithm>
#include <array>

namespace hudtest {
namespace {

using Lines = std::vector<std::string>;

// Drives the real HUD through bus messages and injected taps, steps the engine frame by frame, and
// reads the result back as counter texts and button sizes. A button's x scale tells its state: 0
// is hidden, 1 is fully shown, values between belong to a running grow or shrink. The helpers go
// through BattleWindow::Instance() without a null check, so a test opens the HUD before calling
// them. Closing it is fine: the window object stays and can still be read.
class BattleWindowTest : public HudTest {
protected:
    std::array<std::string, 4> FishTexts() {
        BattleWindow* hud = BattleWindow::Instance();
        return {hud->txtFish1->Text(), hud->txtFish2->Text(), hud->txtFish3->Text(), hud->txtFish4->Text()};
    }
    static std::string Money() { return BattleWindow::Instance()->txtMoney->Text(); }
    static float ScaleOf(const eng::Ref<eng::Button>& button) { return button->GameObject().LocalScale().x; }
    // Ordered Scatter, Feed, Catch, the same order as btnList, so one index serves both.
    static std::array<float, 3> Scales() {
        BattleWindow* hud = BattleWindow::Instance();
        return {ScaleOf(hud->btnScatter), ScaleOf(hud->btnFeed), ScaleOf(hud->btnCatch)};
    }
    // Press and release are injected back to back with a single step after them, so no frame runs
    // in between with the finger down.
    void Tap(const eng::Ref<eng::Button>& button) {
        const eng::Vec2 centre = button->GameObject().GetComponent<eng::UiRect>()->ScreenRect().Centre();
        eng::Input::InjectPointerDown(centre);
        eng::Input::InjectPointerUp();
        engine.Step(FRAME);
    }
};

TEST_F(BattleWindowTest, TheTemplateHoldsEveryControlTheHudNeeds) {
    BattleWindow* hud = OpenHud();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->ImgGold && hud->ImgGold->Sprite());
    EXPECT_TRUE(hud->txtMoney && hud->txtFish1 && hud->txtFish2 && hud->txtFish3 && hud->txtFish4);
    ASSERT_EQ(hud->btnList.size(), 3u);
    EXPECT_TRUE(hud->btnList[0] == hud->btnScatter && hud->btnList[1] == hud->btnFeed && hud->btnList[2] == hud->btnCatch);
    // The scripts in HudBandTest tap these objects by path, such as Root/yumiao, so a rename in
    // the template must be made there too.
    EXPECT_EQ(hud->btnScatter->GameObject().Name(), "yumiao");
    EXPECT_EQ(hud->btnFeed->GameObject().Name(), "toushi");
    EXPECT_EQ(hud->btnCatch->GameObject().Name(), "shouhuo");
    ASSERT_TRUE(hud->GoldFlyRoot);
    EXPECT_GE(hud->GoldFlyRoot->ChildCount(), 2u);
    for (const auto& coin : hud->GoldFlyRoot->Children()) EXPECT_TRUE(coin->GetComponent<eng::UiImage>());
    EXPECT_TRUE(hud->hintPointRT);
    for (int kind = 1; kind <= 4; ++kind) {
        eng::SceneObject* icon = hud->GameObject().Find("Root/fish" + std::to_string(kind) + "/Icon");
        ASSERT_TRUE(icon);
        EXPECT_TRUE(icon->GetComponent<eng::UiImage>()->Sprite()) << kind;
    }
    EXPECT_EQ(Scales(), (std::array<float, 3>{0, 0, 0}));  // nothing offered before a pond asks
}

// Fish2 is not written here, so its counter has to read "0" between the saved ones.
TEST_F(BattleWindowTest, OpeningShowsTheCurrentGoldAndFishCounts) {
    CurrencyMgr::Instance().SetGold(57);
    LocalSave::SetInt("Fish1", 3);
    LocalSave::SetInt("Fish3", 12);
    LocalSave::SetInt("Fish4", 7);
    BagMgr::Instance().Refresh();  // the bag loads them, as on a level load
    ASSERT_TRUE(OpenHud());
    EXPECT_EQ(Money(), "57");
    EXPECT_EQ(FishTexts(), (std::array<std::string, 4>{"3", "0", "12", "7"}));
}

TEST_F(BattleWindowTest, OpeningAgainShowsValuesThatChangedWhileItWasClosed) {
    BagMgr::Instance().Refresh();
    ASSERT_TRUE(OpenHud());
    WindowMgr::Instance().CloseWindow<BattleWindow>();
    CurrencyMgr::Instance().SetGold(99);  // its GoldChange finds the HUD closed
    BagMgr::Instance().FishBagData()->SetFish2Num(5);  // and so does its FishNumChange
    // The old texts prove that neither message reached the closed window; the new values can then
    // only come from opening it again.
    EXPECT_EQ(Money(), "0");
    EXPECT_EQ(FishTexts()[1], "0");
    OpenHud();
    EXPECT_EQ(Money(), "99");
    EXPECT_EQ(FishTexts()[1], "5");
}

TEST_F(BattleWindowTest, CountersFollowGoldChangeAndFishNumChange) {
    ASSERT_TRUE(OpenHud());
    // The counter shows the second value of the message: 41 appears although CurrencyMgr was never
    // told of it. SetGold below sends the message by itself.
    Send::SendMsg(SendType::GoldChange, {-1, 41});
    EXPECT_EQ(Money(), "41");
    CurrencyMgr::Instance().SetGold(1234);
    EXPECT_EQ(Money(), "1234");

    struct Case {
        int kind, count;
        std::array<std::string, 4> expected;
    };
    // The rows build on each other: each expects the texts left by the row before, so their order
    // matters. After {3, 12} and {1, 4}, for example, both "4" and "12" stand.
    const Case cases[] = {
        {3, 12, {"0", "0", "12", "0"}},
        {1, 4, {"4", "0", "12", "0"}},
        {4, 100, {"4", "0", "12", "100"}},
        {5, 1, {"4", "0", "12", "100"}},  // kinds outside 1..4 change nothing
        {0, 9, {"4", "0", "12", "100"}},
        {-1, 9, {"4", "0", "12", "100"}},
        {2, 0, {"4", "0", "12", "100"}},
    };
    for (const Case& c : cases) {
        Send::SendMsg(SendType::FishNumChange, {c.kind, c.count});
        EXPECT_EQ(FishTexts(), c.expected) << "kind " << c.kind << " count " << c.count;
    }
}

TEST_F(BattleWindowTest, ShowingOneButtonGrowsItAndSnapsTheOthersAway) {
    ASSERT_TRUE(OpenHud());
    Send::SendMsg(SendType::ShowBtn, {true, "Scatter"});
    // 0.3 s is 18 frames, enough for the 0.2 s growth to end at exactly 1.
    Run(0.3f);
    ASSERT_EQ(Scales(), (std::array<float, 3>{1, 0, 0}));
    Send::SendMsg(SendType::ShowBtn, {true, "Feed"});
    // Read before any step, so the old button must vanish while the message is being handled, not
    // in a later frame.
    EXPECT_EQ(Scales()[0], 0.0f);  // at once
    // It grows from nothing, pops a little past its size and settles on it within 0.2 s.
    engine.Step(FRAME);
    const float first = Scales()[1];
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 1.0f);
    float most = first;
    // One frame has already run, so these ten bring the total to 11, just short of the 12 that
    // make 0.2 s. The peak has to fall among them.
    for (int frame = 1; frame < 11; ++frame) {
        engine.Step(FRAME);
        most = std::max(most, Scales()[1]);
    }
    EXPECT_GT(most, 1.05f) << "no pop";
    EXPECT_LT(most, 1.2f);
    Run(0.1f);
    EXPECT_EQ(Scales(), (std::array<float, 3>{0, 1, 0}));
}

TEST_F(BattleWindowTest, AStreamOfIdenticalOffersKeepsTheButtonShown) {
    ASSERT_TRUE(OpenHud());
    // 40 frames last longer than the growth, so the same offer arrives both while the button grows
    // and after it has reached full size.
    for (int i = 0; i < 40; ++i) {
        Send::SendMsg(SendType::ShowBtn, {true, "Catch"});
        engine.Step(FRAME);
    }
    Run(0.25f);
    EXPECT_EQ(Scales(), (std::array<float, 3>{0, 0, 1}));
    Send::SendMsg(SendType::ShowBtn, {false, "Catch"});
    Run(0.25f);
    EXPECT_EQ(Scales(), (std::array<float, 3>{0, 0, 0}));
}

TEST_F(BattleWindowTest, AnOfferWithoutANameHidesAllButtonsOverAFifthOfASecond) {
    ASSERT_TRUE(OpenHud());
    // The last form shows that an empty name hides everything even when the flag is true. Each
    // pass offers Feed again first, so every shrink starts from full size.
    for (const Payload& noName : {Payload{false}, Payload{false, ""}, Payload{true, ""}}) {
        Send::SendMsg(SendType::ShowBtn, {true, "Feed"});
        Run(0.3f);
        ASSERT_EQ(Scales()[1], 1.0f);
        Send::SendMsg(SendType::ShowBtn, noName);
        // 6 frames are half of the 0.2 s shrink; the 9 that follow make 15 in all, which is past
        // its end.
        Run(0.1f);
        EXPECT_GT(Scales()[1], 0.0f);  // shrinking, not snapped
        Run(0.15f);
        EXPECT_EQ(Scales(), (std::array<float, 3>{0, 0, 0}));
    }
}

TEST_F(BattleWindowTest, AnOfferRightAfterHidingAllStopsThatButtonsShrink) {
    ASSERT_TRUE(OpenHud());
    Send::SendMsg(SendType::ShowBtn, {true, "Catch"});
    Run(0.3f);
    Send::SendMsg(SendType::ShowBtn, {false});
    engine.Step(FRAME);
    Send::SendMsg(SendType::ShowBtn, {true, "Catch"});
    // Long enough for the interrupted shrink to have run out. Were it still active beside the new
    // growth, it could pull the button back towards 0.
    Run(0.3f);
    EXPECT_EQ(Scales(), (std::array<float, 3>{0, 0, 1}));
}

// However the offers change, at most one button shows at any frame, and a button on its way
// out never grows back.
TEST_F(BattleWindowTest, OnlyOneButtonIsEverVisibleAndALeavingOneNeverComesBack) {
    struct Case {
        const char* name;
        Payload first;     // offered at once
        int framesBetween;  // frames before the change
        Payload change;    // then offered every frame (the probe renews its offer each step)
        std::array<float, 3> end;
    };
    const Case cases[] = {
        {"to another action while growing", {true, "Scatter"}, 1, {true, "Feed"}, {0, 1, 0}},
        {"to another action half grown", {true, "Catch"}, 6, {true, "Scatter"}, {1, 0, 0}},
        {"hidden by name while growing", {true, "Feed"}, 3, {false, "Feed"}, {0, 0, 0}},
        {"all hidden while growing", {true, "Catch"}, 3, {false}, {0, 0, 0}},
    };
    ASSERT_TRUE(OpenHud());
    for (const Case& c : cases) {
        // Hides whatever the previous case left and waits 30 frames, so each case starts with all
        // three buttons at 0.
        Send::SendMsg(SendType::ShowBtn, {false});
        Run(0.5f);
        Send::SendMsg(SendType::ShowBtn, c.first);
        Frames(c.framesBetween);
        // Taken before the first changed offer, so even the first frame after the change is
        // checked for growth.
        std::array<float, 3> before = Scales();
        for (int frame = 0; frame < 30; ++frame) {
            Send::SendMsg(SendType::ShowBtn, c.change);
            engine.Step(FRAME);
            const std::array<float, 3> now = Scales();
            int visible = 0;
            for (std::size_t i = 0; i < 3; ++i) {
                // The small threshold keeps a remainder near zero from counting as a visible
                // button.
                if (now[i] > 0.001f) ++visible;
                // An end size of 0 marks a button that may only shrink or stay. In the first case
                // that covers Scatter, which is leaving, and Catch, which was never offered.
                if (c.end[i] == 0) {
                    EXPECT_LE(now[i], before[i] + 1e-6f) << c.name << ", button " << i << ", frame " << frame;
                }
            }
            EXPECT_LE(visible, 1) << c.name << ", frame " << frame;
            before = now;
        }
        EXPECT_EQ(Scales(), c.end) << c.name;
    }
}

TEST_F(BattleWindowTest, TappingAnActionButtonAsksForItsStateOnceAndShrinksIt) {
    struct Case {
        const char* action;
        PlayerState state;
        int index;
    };
    const Case cases[] = {{"Scatter", PlayerState::Scatter, 0}, {"Feed", PlayerState::Feed, 1},
                          {"Catch", PlayerState::CatchFish, 2}};
    BattleWindow* hud = OpenHud();
    ASSERT_TRUE(hud);
    for (const Case& c : cases) {
        Send::SendMsg(SendType::ShowBtn, {true, c.action});
        Run(0.3f);
        Tap(hud->btnList[c.index]);
        // Take empties the journal, so each case sees only its own lines. Comparing the whole list
        // also rules out a second request or a layer weight message from the joystick.
        EXPECT_EQ(player.Take(), Lines{"state " + std::string(EnumName(c.state))}) << c.action;
        // With the frame stepped in Tap this is the 7th frame after the tap; the 9 below bring it
        // to 16, beyond the 0.2 s shrink.
        Run(0.1f);
        EXPECT_LT(Scales()[c.index], 1.0f) << c.action;
        Run(0.15f);
        EXPECT_EQ(Scales()[c.index], 0.0f) << c.action;
        EXPECT_FALSE(PressProxy::Pressing);  // the button, not the joystick under it, took the tap
    }
}

TEST_F(BattleWindowTest, AClosedHudIgnoresTapsAndMessages) {
    BattleWindow* hud = OpenHud();
    ASSERT_TRUE(hud);
    WindowMgr::Instance().CloseWindow<BattleWindow>();
    Send::SendMsg(SendType::ShowBtn, {true, "Scatter"});
    Run(0.3f);
    EXPECT_EQ(Scales()[0], 0.0f);
    // Click is called directly, so the refusal comes from the button itself and not from a tap
    // missing it.
    EXPECT_FALSE(hud->btnScatter->Click());  // hidden with its window
    EXPECT_EQ(player.Take(), Lines{});
}

TEST_F(BattleWindowTest, TheHintPointGoesOverTheWorldPositionOfACoinBurst) {
    // The tagged camera has to exist before the message is sent, as the HUD needs one to turn the
    // world position into a screen point.
    eng::SceneObject* cameraGO = engine.GetScene().CreateObject("Main Camera");
    cameraGO->SetTag("MainCamera");
    auto* camera = cameraGO->AddComponent<eng::Camera>();
    cameraGO->SetPosition(eng::Vec3(0, 20, -15));
    cameraGO->SetEulerAngles(eng::Vec3(50, 0, 0));
    BattleWindow* hud = OpenHud();
    ASSERT_TRUE(hud);
    const eng::Vec3 world(3, 0, 2);
    Send::SendMsg(SendType::ShowGoldFX, {world});
    // The same camera gives the expected point. No frame is stepped after the message, so the hint
    // point must already be placed when SendMsg returns.
    const eng::Vec3 screen = camera->WorldToScreenPoint(world);
    // Under the canvas at scale 1, world x, y are screen pixels.
    EXPECT_NEAR(hud->hintPointRT->Position().x, screen.x, 0.05);
    EXPECT_NEAR(hud->hintPointRT->Position().y, screen.y, 0.05);
}

TEST_F(BattleWindowTest, TheBattleStateOpensTheHud) {
    // Neither OpenHud nor a step is used: the switch alone must leave the window open and active.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    BattleWindow* hud = BattleWindow::Instance();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->hasOpen);
    EXPECT_TRUE(hud->GameObject().ActiveInHierarchy());
}

}  // namespace
}  // namespace hudtest
