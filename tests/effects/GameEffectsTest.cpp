// The effects in the running game: coins fly from the gold icon to the marker being paid,
// and the box counter rides over the character.
#include "EffectsFixture.h"

#include "farm/GoldPlaneItemView.h"
#include "farm/PlaneMgr.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiText.h"
#include "player/TransformHelper.h"
#include "ui/CreateGoldFX.h"
#include "ui/NumUIProxy.h"

#include <algorithm>
#include <limits>
#include <set>

namespace effectstest {
namespace {

// On floor tile 2-1 facing north: the reach probe lies on the marker of cell 2-2.
const eng::Vec3 BEFORE_MARKER_2_2{-6, 0, -9.5f};

TEST_F(EffectsTest, PayingIntoAMarkerSendsCoinsFromTheGoldIconToIt) {
    StartGame(30);
    PlayerItemView* view = PlayerMgr::Instance().ItemView();
    view->ItemGO->SetPositionAndRotation(BEFORE_MARKER_2_2, eng::QuatFromEuler(eng::Vec3(0)));
    BattleWindow* hud = BattleWindow::Instance();
    ASSERT_TRUE(hud);
    eng::SceneObject* point = PlaneMgr::Instance().goldItemViewArray[2][2]->ItemGO()->Find("GoldPoint");
    ASSERT_TRUE(point);
    const eng::Vec2 icon = Xy(hud->ImgGold->GameObject().Position());

    // A coin leaves with the first payment and every sixth after it, each taking 0.3 s. The
    // camera comes over the farmer in the first frame; the marker stays put on screen after.
    float nearest = std::numeric_limits<float>::max();
    eng::Vec2 goal(0);
    std::set<int> flown;
    for (int frame = 0; frame < 30; ++frame) {
        engine.Step(FRAME);
        goal = OnScreen(point->Position());
        for (std::size_t i = 0; i < hud->GoldFlyRoot->ChildCount(); ++i) {
            const eng::Vec2 at = Xy(hud->GoldFlyRoot->Child(i)->Position());
            if (glm::distance(at, icon) > 1.0f) flown.insert(static_cast<int>(i));
            nearest = std::min(nearest, glm::distance(at, goal));
        }
    }
    EXPECT_LT(CurrencyMgr::Instance().Gold(), 30);
    EXPECT_TRUE(hud->GoldFlyRoot->ActiveInHierarchy());
    EXPECT_GE(flown.size(), 2u);
    // Sampled a frame apart, the last look at a coin before it lands is within a frame's
    // share of its flight (18 frames) of the marker.
    EXPECT_LT(nearest, glm::distance(icon, goal) / 12.0f) << "a coin came down to the marker";
    ExpectNoErrors();
}

TEST_F(EffectsTest, BetweenTheLoopCoinsEveryCoinPaidStreamsDownBesideTheMarkersNumber) {
    StartGame(30);
    PlayerItemView* view = PlayerMgr::Instance().ItemView();
    view->ItemGO->SetPositionAndRotation(BEFORE_MARKER_2_2, eng::QuatFromEuler(eng::Vec3(0)));
    BattleWindow* hud = BattleWindow::Instance();
    ASSERT_TRUE(hud);
    eng::SceneObject* stream = hud->GameObject().Find("Root/GoldStreamRoot");
    ASSERT_TRUE(stream);
    eng::SceneObject* marker = PlaneMgr::Instance().goldItemViewArray[2][2]->ItemGO();
    engine.Step(FRAME);  // the camera comes over the farmer, and the first coin is paid
    const eng::Vec2 goal = OnScreen(marker->Find("GoldPoint")->Position());
    const eng::Vec2 number = OnScreen(marker->Find("money")->Position());
    // The 30 gold go at one coin per 0.02 s: 0.6 s. Every coin seen flying is counted once
    // per flight, and where each lands (it goes out of sight there) is noted.
    int flights = 0;
    int mostAtOnce = 0;
    std::vector<bool> wasFlying(stream->ChildCount(), false);
    float farthestLanding = 0;
    for (int frame = 0; frame < 60; ++frame) {
        engine.Step(FRAME);
        int atOnce = 0;
        for (std::size_t i = 0; i < stream->ChildCount(); ++i) {
            const eng::SceneObject* coin = stream->Child(i);
            const bool flying = coin->ActiveSelf();
            if (flying && !wasFlying[i]) ++flights;
            if (!flying && wasFlying[i]) farthestLanding = std::max(farthestLanding, glm::distance(Xy(coin->Position()), goal));
            atOnce += flying;
            wasFlying[i] = flying;
        }
        mostAtOnce = std::max(mostAtOnce, atOnce);
    }
    EXPECT_EQ(CurrencyMgr::Instance().Gold(), 0);
    // All coins but the loop's own first one stream: 29 after the first payment.
    EXPECT_EQ(flights, 29);
    EXPECT_GE(mostAtOnce, 10) << "a dense stream: 0.3 s of flight at 50 coins a second";
    // They land round the board's coin, beside the number rather than on it.
    EXPECT_GT(farthestLanding, 0.0f);
    EXPECT_LE(farthestLanding, CreateGoldFX::STREAM_SPREAD + 0.5f);
    EXPECT_GT(glm::distance(goal, number), 2 * CreateGoldFX::STREAM_SPREAD) << "the coins' target lies beside the number";
    ExpectNoErrors();
}

TEST_F(EffectsTest, TheBoxCounterShowsTheBoxesCarriedAndRidesOverTheCharacter) {
    StartGame();
    BattleWindow* hud = BattleWindow::Instance();
    eng::SceneObject* counter = hud->GameObject().Find("Root/NumUI");
    ASSERT_TRUE(counter);
    auto* proxy = counter->GetComponent<NumUIProxy>();
    ASSERT_TRUE(proxy);
    EXPECT_FALSE(counter->ActiveSelf()) << "no box carried at a fresh start";

    struct Case {
        int boxes;
        bool shown;
        const char* text;
    };
    for (const Case& c : {Case{1, true, "1/10"}, Case{3, true, "3/10"}, Case{10, true, "10/10"}, Case{0, false, "0/10"},
                          Case{2, true, "2/10"}}) {
        Send::SendMsg(SendType::ChangeNumUI, {c.boxes});
        EXPECT_EQ(counter->ActiveSelf(), c.shown) << c.boxes;
        EXPECT_EQ(proxy->txtNum->Text(), c.text);
    }
    // It follows the character's marker anchor on screen, frame by frame.
    PlayerItemView* view = PlayerMgr::Instance().ItemView();
    view->ItemGO->SetPosition(view->ItemGO->Position() + eng::Vec3(3, 0, 2));
    engine.Step(FRAME);
    const eng::Vec3 expected = TransformHelper::WorldToScreen(view->NumUI->Position());
    EXPECT_NEAR(counter->LocalPosition().x, expected.x, 1e-3);
    EXPECT_NEAR(counter->LocalPosition().y, expected.y, 1e-3);
    ExpectNoErrors();
}

}  // namespace
}  // namespace effectstest
