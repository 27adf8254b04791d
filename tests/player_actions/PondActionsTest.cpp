// The character at a fishpond of the shipped farm: the button it offers, starting an action
// from the HUD, the scatter ticks, and walking out in the middle of an action.
#include "PlayerFixture.h"

#include "farm/FishpondView.h"
#include "fish/BagData.h"
#include "fish/BagMgr.h"
#include "fish/FishItemView.h"
#include "platform/animation/Animator.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/ui/Button.h"

#include <optional>

namespace {

using namespace playertest;

// Pond 2-0 (bought at a fresh start) fills the cell south of floor tile 2-1: x -9..-3,
// z -21..-15. Standing here, turned a little off south, the reach probe dips into it.
const eng::Vec3 AT_POND{-4.5f, 0, -14.5f};
constexpr float AT_POND_YAW = 150;

class PondTest : public PlayerGame {
protected:
    void SetUp() override {
        StartGame();
        pond = PlaneMgr::Instance().fishpondItemViewArray[2][0];
        ASSERT_TRUE(pond);
        ASSERT_TRUE(pond->IsUnLock());
        point = pond->PointItemList().at(0);
    }
    // The last ShowBtn as (show, name).
    std::optional<std::pair<bool, std::string>> LastButton() const {
        if (buttons.payloads.empty()) return std::nullopt;
        const Payload& p = buttons.payloads.back();
        return std::make_pair(At(p, 0).AsBool(), At(p, 1).AsString());
    }
    void Fill(int n, bool grown) {
        for (int i = 0; i < n; ++i) {
            point->AddFish(eng::Scene::Active().CreateObject("fish1(Clone)"));
            point->fishItemList.back()->State = FishState::Swim;
            point->fishItemList.back()->IsBest = grown;
        }
    }
    void Tap(const eng::Ref<eng::Button>& button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->GameObject().ActiveInHierarchy());
        const eng::Vec2 centre = button->GameObject().GetComponent<eng::UiRect>()->ScreenRect().Centre();
        eng::Input::InjectPointerDown(centre);
        eng::Input::InjectPointerUp();
        engine.Step(FRAME);
    }

    Journal buttons{SendType::ShowBtn};
    std::shared_ptr<FishpondItemView> pond;
    std::shared_ptr<PointInfo> point;
};

TEST_F(PondTest, TheOfferedButtonFollowsThePondsNextAction) {
    Place(AT_POND, AT_POND_YAW);
    EXPECT_EQ(LastButton(), std::make_pair(true, std::string("Scatter")));
    EXPECT_EQ(View()->GetTargetFishpondView(), pond);
    EXPECT_EQ(View()->GetTargetPointInfo(), point);
    EXPECT_TRUE(BattleWindow::Instance()->btnScatter->GameObject().ActiveSelf());

    Fill(point->MaxFishCount(), false);  // a full point of fry
    Frames(2);
    EXPECT_EQ(LastButton(), std::make_pair(true, std::string("Feed")));
    for (const auto& fish : point->fishItemList) fish->IsBest = true;
    Frames(2);
    EXPECT_EQ(LastButton(), std::make_pair(true, std::string("Catch")));

    // Ten boxes on the back: nothing more to catch into.
    LocalSave::SetInt(BagData::BOX_INDEX, BagData::MAX_COUNT);
    BagMgr::Instance().Refresh();
    Frames(2);
    EXPECT_EQ(LastButton(), std::make_pair(false, std::string("Catch")));
    LocalSave::SetInt(BagData::BOX_INDEX, BagData::MAX_COUNT - 1);
    BagMgr::Instance().Refresh();
    Frames(2);
    EXPECT_EQ(LastButton(), std::make_pair(true, std::string("Catch")));
}

TEST_F(PondTest, TappingScatterSwitchesStateFacesThePointAndShowsTheBucket) {
    Place(AT_POND, AT_POND_YAW);
    Journal fry(SendType::AddFish);
    Tap(BattleWindow::Instance()->btnScatter);
    EXPECT_EQ(View()->State, PlayerState::Scatter);
    EXPECT_TRUE(View()->InSlowlyModel);
    EXPECT_TRUE(View()->bucketGO->ActiveSelf());
    EXPECT_FALSE(View()->fishNetGO->ActiveSelf());
    EXPECT_FALSE(View()->feederBucketGO->ActiveSelf());
    EXPECT_TRUE(View()->anim->GetBool("Scatter"));
    EXPECT_FALSE(View()->anim->GetBool("Idle"));

    // One AddFish every 0.2 s, each for the pond in reach (counted before the pond is full of fry
    // and sends the farmer back to Idle).
    Run(0.5f);
    EXPECT_EQ(fry.Count(), 2u);
    Run(0.4f);
    EXPECT_EQ(fry.Count(), 4u);
    for (const Payload& p : fry.payloads) EXPECT_EQ(At(p, 0).AsView<FishpondView>(), pond);

    // Facing the middle of the point (and of the pond) at (-6, -18).
    const eng::Vec3 want = glm::normalize(eng::Vec3(-6, 0, -18) - eng::Vec3(AT_POND.x, 0, AT_POND.z));
    const eng::Vec3 facing = Go()->Forward();
    EXPECT_NEAR(facing.x, want.x, 0.02f);
    EXPECT_NEAR(facing.z, want.z, 0.02f);
}

TEST_F(PondTest, AskingForTheCurrentStateAgainChangesNothing) {
    Place(AT_POND, AT_POND_YAW);
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Feed});
    EXPECT_TRUE(View()->feederBucketGO->ActiveSelf());
    View()->feederBucketGO->SetActive(false);
    View()->anim->SetBool("Feed", false);
    View()->feedTimer = 3;
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Feed});
    EXPECT_FALSE(View()->feederBucketGO->ActiveSelf());
    EXPECT_FALSE(View()->anim->GetBool("Feed"));
    EXPECT_EQ(View()->feedTimer, 3);
}

TEST_F(PondTest, WalkingOutOfThePondMidScatterWalksOn) {
    Place(AT_POND, AT_POND_YAW);
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Scatter});
    Run(0.3f);
    ASSERT_EQ(View()->State, PlayerState::Scatter);
    Press({0, 150});  // away from the pond, north
    Run(1.5f);
    EXPECT_EQ(View()->State, PlayerState::Move);
    EXPECT_FALSE(View()->InSlowlyModel);
    EXPECT_FALSE(View()->GetTargetFishpondView());
    EXPECT_FALSE(View()->GetTargetPointInfo());
    ASSERT_TRUE(LastButton());
    EXPECT_FALSE(LastButton()->first);
    EXPECT_FALSE(View()->bucketGO->ActiveSelf());
    EXPECT_GT(Go()->Position().z, AT_POND.z + 1);
}

TEST_F(PondTest, CatchingAsksEveryFifthOfASecondAndLoopsWhileThePointHoldsFish) {
    Place(AT_POND, AT_POND_YAW);
    Journal catches(SendType::CatchFish);
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::CatchFish});
    EXPECT_TRUE(View()->fishNetGO->ActiveSelf());
    Run(1);
    EXPECT_GE(catches.Count(), 4u);
    EXPECT_LE(catches.Count(), 5u);
    EXPECT_FALSE(View()->anim->GetBool("CatchLoop"));  // the point is empty
    Fill(2, false);
    Run(0.3f);
    EXPECT_TRUE(View()->anim->GetBool("CatchLoop"));
}

}  // namespace
