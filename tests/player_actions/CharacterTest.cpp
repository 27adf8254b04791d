// The character's body probe at the shops, the feed clip's event, the animator's state flags,
// the water, the layer weight, the box-count marker and making and destroying the character.
#include "PlayerFixture.h"

#include "core/state/LevelMgr.h"
#include "farm/FishpondView.h"
#include "fish/FishItemView.h"
#include "platform/animation/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "player/AnimCallBack.h"

namespace {

using namespace playertest;

const eng::Vec3 AT_POND{-4.5f, 0, -14.5f};  // reach probe in pond 2-0 (see the pond tests)
constexpr float AT_POND_YAW = 150;

TEST_F(PlayerGame, WalkingIntoAShopSendsItsSaleOnceThoughBothProbesTouchIt) {
    StartGame();
    Journal house(SendType::BoxToHouse);
    Journal boat(SendType::BoxToBoat);
    eng::SceneObject* level = LevelMgr::Instance().CurLevelInfo()->ItemGO();
    eng::SceneObject* shop1 = level->Find("OtherRoot/shop1/Shop1Trigger");
    eng::SceneObject* shop2 = level->Find("OtherRoot/shop2/Shop2Trigger");
    ASSERT_TRUE(shop1 && shop2);
    Place(shop1->Position() * eng::Vec3(1, 0, 1), 0);
    Frames(10);
    EXPECT_EQ(house.Count(), 1u);
    EXPECT_EQ(boat.Count(), 0u);
    Place(shop2->Position() * eng::Vec3(1, 0, 1), 0);
    Frames(10);
    EXPECT_EQ(house.Count(), 1u);
    EXPECT_EQ(boat.Count(), 1u);

    // A name with both digits counts as the house only.
    eng::SceneObject* both = eng::Scene::Active().CreateObject("Shop12");
    both->SetPosition({100, 0, 100});
    both->AddComponent<eng::BoxCollider>()->SetTrigger(true);
    Place({100, 0, 100}, 0);
    Frames(5);
    EXPECT_EQ(house.Count(), 2u);
    EXPECT_EQ(boat.Count(), 1u);
}

TEST_F(PlayerGame, FeedingFollowsTheFeedClipsThrows) {
    StartGame();
    Place(AT_POND, AT_POND_YAW);
    Journal fodder(SendType::ScatterFodder);
    Journal fed(SendType::FeedFish);
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Feed});
    EXPECT_EQ(fodder.Count(), 0u);  // entering Feed sends nothing itself
    EXPECT_TRUE(View()->feederBucketGO->ActiveSelf());
    EXPECT_FALSE(View()->feederGO->ActiveSelf());
    Run(3);
    // The feed clip throws once a second (see the character template's tests).
    EXPECT_GE(fodder.Count(), 2u);
    EXPECT_EQ(fed.Count(), fodder.Count());
    for (const Payload& p : fodder.payloads) EXPECT_EQ(At(p, 0).AsInt(), 1);  // the pond's level
    for (const Payload& p : fed.payloads)
        EXPECT_EQ(At(p, 0).AsView<FishpondView>(), PlaneMgr::Instance().fishpondItemViewArray[2][0]);

    // Out of reach of every pond the throws feed nothing.
    View()->targetFishpondView.reset();
    const std::size_t before = fodder.Count();
    View()->ItemGO->GetComponent<AnimCallBack>()->OnAnimationEvent("ScatterFodder");
    EXPECT_EQ(fodder.Count(), before);
}

TEST_F(PlayerGame, OnlyTheNewestStateFlagIsUp) {
    StartGame();
    eng::Animator* anim = View()->anim.Get();
    ASSERT_TRUE(anim);
    const std::vector<std::pair<PlayerState, const char*>> steps{{PlayerState::Move, "Move"},
                                                                 {PlayerState::Idle, "Idle"},
                                                                 {PlayerState::Scatter, "Scatter"},
                                                                 {PlayerState::CatchFish, "Catch"},
                                                                 {PlayerState::Feed, "Feed"},
                                                                 {PlayerState::WaitFish, "Idle"}};
    for (const auto& [state, flag] : steps) {
        Send::SendMsg(SendType::ChangePlayerState, {state});
        EXPECT_EQ(View()->State, state);
        for (const char* f : {"Idle", "Move", "Scatter", "Feed", "Catch"})
            EXPECT_EQ(anim->GetBool(f), std::string(f) == flag) << f << " after " << EnumName(state);
    }
    Frames(2);
    EXPECT_TRUE(View()->InSlowlyModel);  // WaitFish
}

TEST_F(PlayerGame, TheWaterStopsOnTheFirstTickAfterThePourTimeWithoutNewFry) {
    StartGame();
    Place(AT_POND, AT_POND_YAW);
    const auto pond = PlaneMgr::Instance().fishpondItemViewArray[2][0];
    const auto point = pond->PointItemList().at(0);
    // A point full of fry: the pond refuses more.
    for (int i = 0; i < point->MaxFishCount(); ++i) {
        point->AddFish(eng::Scene::Active().CreateObject("fish1(Clone)"));
        point->fishItemList.back()->State = FishState::Swim;
    }
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Scatter});
    Send::SendMsg(SendType::ShowWater, {true});
    eng::ParticleSystem* water = View()->waterfx.Get();
    ASSERT_TRUE(water);
    EXPECT_EQ(water->EmissionRateMultiplier(), 100);
    Run(0.7f);  // ticks at 0.2 (timer starts), 0.4, 0.6: 0.4 s of pouring so far
    EXPECT_EQ(water->EmissionRateMultiplier(), 100);
    Run(0.4f);  // the 0.8 or 1.0 tick has seen 0.6 s
    EXPECT_EQ(water->EmissionRateMultiplier(), 0);
}

TEST_F(PlayerGame, AtALevel4PondTheWaterPoursTwiceAsLong) {
    StartGame();
    // A pond of level 4 far from the farm, targeted while no fishing point is in reach, so
    // every AddFish is refused.
    eng::SceneObject* go = eng::Scene::Active().CreateObject("Test-Pond");
    go->SetPosition({200, 0, 200});
    const auto pond = FishpondView::Create<FishpondItemView>(go, -1, -1, 99, 4);
    View()->targetFishpondView = pond;
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Scatter});
    Send::SendMsg(SendType::ShowWater, {true});
    eng::ParticleSystem* water = View()->waterfx.Get();
    ASSERT_TRUE(water);
    Run(1.3f);  // ticks at 0.2 (timer starts) ... 1.2: 1.0 s of pouring so far
    EXPECT_EQ(water->EmissionRateMultiplier(), 100);
    Run(0.4f);  // the 1.4 or 1.6 tick has seen 1.2 s
    EXPECT_EQ(water->EmissionRateMultiplier(), 0);
}

TEST_F(PlayerGame, PressingInSlowModeBlendsTheSecondLayerInAndReleasingOut) {
    StartGame();
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::WaitFish});
    Press({0, 10});  // inside the dead zone: no walking
    Run(0.5f);
    EXPECT_FLOAT_EQ(View()->anim->GetLayerWeight(1), 1);
    Release();
    Run(0.5f);
    EXPECT_FLOAT_EQ(View()->anim->GetLayerWeight(1), 0);
    EXPECT_EQ(View()->State, PlayerState::WaitFish);
}

TEST_F(PlayerGame, TheBoxCountMarkerRidesOnTheStack) {
    StartGame();
    eng::SceneObject* ui = View()->NumUI.Get();
    ASSERT_TRUE(ui);
    const float start = View()->startUI_Y;
    EXPECT_FLOAT_EQ(ui->Position().y, start);
    View()->SetUIPos(3);
    EXPECT_FLOAT_EQ(ui->Position().y, start + 3 * PlayerItemView::PER_UI_OFFSET);
    View()->SetUIPos(0);
    EXPECT_FLOAT_EQ(ui->Position().y, start);
}

TEST_F(PlayerGame, DestroyingTwiceIsHarmlessAndCreatingMakesAFreshIdleCharacter) {
    StartGame();
    eng::ObjectRef old = View()->ItemGO;
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Scatter});
    Send::SendMsg(SendType::DestroyPlayer, {});
    Send::SendMsg(SendType::DestroyPlayer, {});
    EXPECT_FALSE(View());
    Frames(2);  // no character: the frame step does nothing
    EXPECT_FALSE(old);
    Send::SendMsg(SendType::CreatePlayer, {});
    ASSERT_TRUE(View());
    EXPECT_EQ(View()->State, PlayerState::Idle);
    EXPECT_FALSE(View()->InSlowlyModel);
    // Placed on the level's birth point, props hidden.
    EXPECT_EQ(Go()->Position(), LevelMgr::Instance().CurLevelInfo()->PlayerBirthPos()->Position());
    EXPECT_FALSE(View()->bucketGO->ActiveSelf());
    EXPECT_FALSE(View()->fishNetGO->ActiveSelf());
    Frames(2);

    // Another request replaces the character instead of adding a second one.
    eng::ObjectRef first = View()->ItemGO;
    Send::SendMsg(SendType::CreatePlayer, {});
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(View()->ItemGO);
}

}  // namespace
