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
    const eng::Vec2 goal = OnScreen(point->Position());
    const eng::Vec2 icon = Xy(hud->ImgGold->GameObject().Position());

    // A coin leaves with the first payment and every sixth after it, each taking 0.3 s.
    float nearest = glm::distance(icon, goal);
    std::set<int> flown;
    for (int frame = 0; frame < 30; ++frame) {
        engine.Step(FRAME);
        for (std::size_t i = 0; i < hud->GoldFlyRoot->ChildCount(); ++i) {
            const eng::Vec2 at = Xy(hud->GoldFlyRoot->Child(i)->Position());
            if (glm::distance(at, icon) > 1.0f) flown.insert(static_cast<int>(i));
            nearest = std::min(nearest, glm::distance(at, goal));
        }
    }
    EXPECT_LT(CurrencyMgr::Instance().Gold(), 30);
    EXPECT_TRUE(hud->GoldFlyRoot->ActiveInHierarchy());
    EXPECT_GE(flown.size(), 2u);
    EXPECT_LT(nearest, 60.0f) << "a coin came down to the marker";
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
