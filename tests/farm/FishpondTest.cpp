// Fishponds: restoring from the store, the state they derive from their points, the three
// actions and their end checks, the badge, and the pieces of a merge.
#include "FarmFixture.h"

#include "core/asset/GameObjectPool.h"
#include "core/delay/CoDelegator.h"
#include "platform/base/Log.h"
#include "player/PlayerMgr.h"

using namespace farmtest;

namespace {

// A point filled so that its own state comes out as asked.
void FillTo(PointInfo& point, PointState state) {
    switch (state) {
        case PointState::Empty: break;
        case PointState::SmallFish: Fill(point, point.MaxFishCount(), FishState::Swim, false); break;
        case PointState::BigFish: Fill(point, point.MaxFishCount(), FishState::Swim, true); break;
        case PointState::Pass:
            Fill(point, point.MaxFishCount() - 1, FishState::Swim, true);
            Fill(point, 1, FishState::ComeUp, false);
            break;
    }
}

bool Near(eng::Vec3 a, eng::Vec3 b) { return glm::length(a - b) < 1e-3f; }

}  // namespace

TEST_F(FarmTest, FishpondsRestoreFromTheirRecords) {
    WriteLevel(json::array({Tile("0-0", true)}), json::array(),
               json::array({Pond("0-1-1-1", "fish1", false), Pond("1-1-1-1", "fish1", true), Pond("2-1-1-1", "fish1", true),
                            Pond("3-1-1-1", "fish1", false), Pond("Big-1-2-01_11", "fish1", false),
                            Pond("Big-2-2", "fish2", false)}));
    LocalSave::SetInt("Fishpond0-1-1-1", 1);
    LocalSave::SetInt("Fishpond1-1-1-1", -1);
    LocalSave::SetInt("FishpondBig-1-2-01_11", 1);
    StartGame();
    const auto& grid = Mgr().fishpondItemViewArray;

    // Stored 1: shown at full scale although the level hides it.
    EXPECT_TRUE(grid[0][1]->IsUnLock());
    EXPECT_TRUE(grid[0][1]->ItemGO()->ActiveSelf());
    EXPECT_TRUE(Near(grid[0][1]->ItemGO()->LocalScale(), eng::Vec3(1)));
    // Stored -1 (merged): counts as bought, stays hidden.
    EXPECT_TRUE(grid[1][1]->IsUnLock());
    EXPECT_FALSE(grid[1][1]->ItemGO()->ActiveSelf());
    // No record: the level decides; only a shown pond is recorded.
    EXPECT_TRUE(grid[2][1]->IsUnLock());
    EXPECT_EQ(LocalSave::GetInt("Fishpond2-1-1-1", 0), 1);
    EXPECT_FALSE(grid[3][1]->IsUnLock());
    EXPECT_FALSE(LocalSave::HasKey("Fishpond3-1-1-1"));
    EXPECT_EQ(grid[3][1]->State(), FishpondState::Empty);
    for (const auto* pond : {grid[0][1].get(), grid[3][1].get()}) {
        ASSERT_EQ(pond->PointItemList().size(), 1u);  // locked ponds have their points too
        EXPECT_EQ(pond->PointItemList()[0]->MaxFishCount(), 6);
        EXPECT_NE(pond->BoxCol(), nullptr);
    }

    // A bought big fishpond offers fry at once and shows its badge; a locked one offers nothing.
    const auto& bigBought = Mgr().bigFishpondItemList[0];
    const auto& bigLocked = Mgr().bigFishpondItemList[1];
    EXPECT_TRUE(bigBought->ItemGO()->ActiveSelf());
    EXPECT_EQ(bigBought->State(), FishpondState::Empty);
    EXPECT_EQ(bigLocked->State(), FishpondState::Pass);
    Run(0.3f);
    EXPECT_TRUE(Near(bigBought->CanvasGO()->LocalScale(), eng::Vec3(1)));
    EXPECT_TRUE(Near(bigLocked->CanvasGO()->LocalScale(), eng::Vec3(0)));
}

TEST_F(FarmTest, APondsStateFollowsTheTableOfItsPointsStates) {
    using P = PointState;
    using F = FishpondState;
    struct Row {
        std::vector<P> points;
        F expected;
        const char* action;  // "" for none
    } rows[] = {
        {{P::Empty, P::Empty}, F::Empty, "Scatter"},
        {{P::Empty, P::BigFish}, F::BigFish, "Catch"},
        {{P::Empty, P::SmallFish}, F::Empty, "Scatter"},
        {{P::Empty, P::SmallFish, P::BigFish}, F::Empty, "Scatter"},
        {{P::SmallFish, P::SmallFish}, F::SmallFish, "Feed"},
        {{P::SmallFish, P::BigFish}, F::SmallFish, "Feed"},
        {{P::SmallFish, P::Pass}, F::SmallFish, "Feed"},
        {{P::BigFish, P::Pass}, F::Pass, ""},
        {{P::BigFish, P::BigFish}, F::BigFish, "Catch"},
        {{P::Pass, P::Pass}, F::Pass, ""},
        {{P::Empty, P::Pass}, F::Empty, "Scatter"},
        {{}, F::Pass, ""},  // a pond without points offers nothing
    };
    for (const Row& row : rows) {
        const auto pond = MakePond("fish1", 1, static_cast<int>(row.points.size()));
        for (std::size_t i = 0; i < row.points.size(); ++i) FillTo(*pond->PointItemList()[i], row.points[i]);
        const auto action = pond->GetNextStateString();
        std::string described;
        for (P p : row.points) described += std::string(EnumName(p)) + " ";
        for (std::size_t i = 0; i < row.points.size(); ++i)
            EXPECT_EQ(pond->PointItemList()[i]->State(), row.points[i]) << described;
        EXPECT_EQ(pond->State(), row.expected) << described;
        EXPECT_EQ(action.value_or(""), row.action) << described;
    }
}

TEST_F(FarmTest, TheBadgeShowsWhenThePondTurnsEmptyAgain) {
    ObjectPool::Instance().Init();
    const auto pond = MakePond("fish1", 1, 1);
    eng::SceneObject* badge = pond->CanvasGO();
    pond->SwitchState(FishpondState::Empty);  // already Empty: nothing starts
    Run(0.3f);
    EXPECT_TRUE(Near(badge->LocalScale(), eng::Vec3(0)));

    pond->SwitchState(FishpondState::BigFish);
    pond->SwitchState(FishpondState::Empty);
    Run(0.1f);
    EXPECT_GT(badge->LocalScale().x, 0.05f);
    pond->ShowFishUI(false);  // replaces the running badge tween
    Run(0.3f);
    EXPECT_TRUE(Near(badge->LocalScale(), eng::Vec3(0)));
}

TEST_F(FarmTest, OverlappingScatterRoutinesNeverOverfillAPoint) {
    ObjectPool::Instance().Init();
    PlayerStateListener listener;
    auto player = std::make_shared<PlayerItemView>();
    PlayerMgr::Instance().itemView = player;
    const auto pond = MakePond("fish3", 1, 1);
    const auto point = pond->PointItemList()[0];

    // The character asks every 0.2 s; while the point is not full each request starts
    // another adding routine beside the running ones.
    for (int i = 0; i < 12; ++i) {
        pond->AddFish(point);
        Run(0.2f);
        ASSERT_LE(point->fishItemList.size(), 6u);
    }
    ASSERT_EQ(point->fishItemList.size(), 6u);
    for (const auto& fish : point->fishItemList) {
        EXPECT_EQ(fish->ItemGO()->Name(), "fish3(Clone)");
        EXPECT_EQ(fish->ItemGO()->Parent(), pond->ItemGO());
        EXPECT_EQ(fish->GetPointInfo(), point);
        EXPECT_EQ(fish->GetFishpondView(), pond);
    }
    // Each routine that ran to its end asks for Idle; no point is waiting any more.
    EXPECT_FALSE(listener.states.empty());
    for (PlayerState s : listener.states) EXPECT_EQ(s, PlayerState::Idle);

    // A full point of small fish takes no more fry, and the water is not started again.
    player->waterTimer = 2;
    pond->AddFish(point);
    Run(0.5f);
    EXPECT_EQ(point->fishItemList.size(), 6u);
    EXPECT_FLOAT_EQ(player->waterTimer, 2);
}

TEST_F(FarmTest, FeedingIsOverOnceNoUngrownFishSwims) {
    PlayerStateListener listener;
    const auto pond = MakePond("fish1", 1, 2);
    Fill(*pond->PointItemList()[0], 6, FishState::BigUp, false);
    Fill(*pond->PointItemList()[1], 6, FishState::Swim, true);
    pond->CheckFeedOver();
    ASSERT_EQ(listener.states.size(), 1u);

    Fill(*pond->PointItemList()[1], 1, FishState::Swim, false);  // full already: not added
    pond->PointItemList()[1]->fishItemList[3]->IsBest = false;   // one small fish still swims
    pond->CheckFeedOver();
    EXPECT_EQ(listener.states.size(), 1u);
}

TEST_F(FarmTest, CatchingStartsOnlyWhenPointAndPondHoldGrownFish) {
    BagMgr::Instance().Refresh();
    const auto pond = MakePond("fish1", 1, 2);
    const auto small = pond->PointItemList()[0];
    const auto grown = pond->PointItemList()[1];
    FillTo(*small, PointState::SmallFish);
    FillTo(*grown, PointState::BigFish);

    pond->CatchFish(grown);  // the pond still has small fish to feed
    pond->CatchFish(small);
    Run(0.5f);
    for (const auto& point : {small, grown})
        for (const auto& fish : point->fishItemList) EXPECT_NE(fish->State, FishState::FlyToBag);

    small->Clear();  // now Empty + BigFish: catching is offered
    pond->CatchFish(grown);
    Run(1.0f);
    for (const auto& fish : grown->fishItemList) EXPECT_EQ(fish->State, FishState::FlyToBag);
}

TEST_F(FarmTest, CatchingIsOverWhenTheBagIsFullOrThePondIsEmpty) {
    PlayerStateListener listener;
    BagMgr::Instance().Refresh();
    const auto pond = MakePond("fish1", 1, 2);
    Fill(*pond->PointItemList()[1], 2, FishState::Swim, true);
    pond->CheckCatchOver();
    EXPECT_TRUE(listener.states.empty());  // fish are left and the bag has room

    // Room for one more fish is room: the catch goes on.
    LocalSave::SetInt(BagData::BOX_INDEX, 10);
    LocalSave::SetInt(BagData::CUR_BOX_FISH, 9);
    BagMgr::Instance().Refresh();
    ASSERT_FALSE(BagMgr::Instance().CheckBagIsMax());
    pond->CheckCatchOver();
    EXPECT_TRUE(listener.states.empty());

    LocalSave::SetInt(BagData::BOX_INDEX, 10);
    LocalSave::SetInt(BagData::CUR_BOX_FISH, 0);
    BagMgr::Instance().Refresh();
    ASSERT_TRUE(BagMgr::Instance().CheckBagIsMax());
    pond->CheckCatchOver();
    EXPECT_EQ(listener.states.size(), 1u);

    LocalSave::SetInt(BagData::CUR_BOX_FISH, 3);
    BagMgr::Instance().Refresh();
    pond->PointItemList()[1]->Clear();
    pond->CheckCatchOver();
    EXPECT_EQ(listener.states.size(), 2u);
}

TEST_F(FarmTest, AMergedPondSlidesAwayAndItsFishMoveIntoTheBigFishpond) {
    // The big pond's second source is still locked, so only the steps called here run.
    WriteLevel(json::array({Tile("0-0", true)}), json::array(),
               json::array({Pond("1-1-1-1", "fish1", true, 1, Vec(10, 0, 0)), Pond("2-1-1-1", "fish1", false, 1, Vec(20, 0, 0)),
                            Pond("Big-1-2-11_21", "fish1", false, 2, Vec(15, 0, 0))}));
    StartGame();
    const auto source = Mgr().fishpondItemViewArray[1][1];
    const auto big = Mgr().bigFishpondItemList[0];
    Fill(*source->PointItemList()[0], 3, FishState::Swim, true);
    const auto moving = source->PointItemList()[0]->fishItemList;
    for (const auto& fish : moving) fish->ItemGO()->SetParent(source->ItemGO(), true);
    const eng::Vec3 where = moving[0]->ItemGO()->Position();

    const eng::Vec3 center(15, 0, 0);
    source->FishTransferToBigFishpond(big);
    source->MoveHideFishpond(center);
    // The fish are let go where they are, and the pond forgets them.
    EXPECT_EQ(moving[0]->ItemGO()->Parent(), nullptr);
    EXPECT_TRUE(Near(moving[0]->ItemGO()->Position(), where));
    EXPECT_TRUE(source->PointItemList()[0]->fishItemList.empty());

    Run(0.4f);
    EXPECT_FALSE(source->ItemGO()->ActiveSelf());
    EXPECT_TRUE(Near(source->ItemGO()->Position(), center));
    EXPECT_EQ(LocalSave::GetInt("Fishpond1-1-1-1", 0), -1);
    const auto& effects = GameObjectPool::Instance().cache["FX_LevelUp"];
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_TRUE(Near(effects[0]->Position(), center + eng::Vec3(0, 15, 0)));

    Run(0.3f);  // 0.6 s after the hand-over the big fishpond adopts them, first point first
    const auto& first = big->PointItemList()[0]->fishItemList;
    ASSERT_EQ(first.size(), 3u);
    for (const auto& fish : first) {
        EXPECT_EQ(fish->ItemGO()->Parent(), big->ItemGO());
        EXPECT_EQ(fish->GetFishpondView(), big);
        EXPECT_FLOAT_EQ(fish->ToBigTime(), 0.75f);  // fish in a big fishpond grow slower
        const eng::Bounds box = big->PointItemList()[0]->GetBoxCollider()->Bounds();
        EXPECT_GE(fish->ItemGO()->Position().x, box.Min().x + 1 - 1e-3f);
        EXPECT_LE(fish->ItemGO()->Position().x, box.Max().x - 1 + 1e-3f);
    }
}

TEST_F(FarmTest, AFishThatFindsNoRoomInTheBigFishpondGoesBackToThePoolWithAWarning) {
    WriteLevel(json::array({Tile("0-0", true)}), json::array(),
               json::array({Pond("1-1-1-1", "fish1", true), Pond("Big-1-2", "fish1", false, 0)}));
    StartGame();
    const auto source = Mgr().fishpondItemViewArray[1][1];
    Fill(*source->PointItemList()[0], 1, FishState::Swim, true);
    const auto fish = source->PointItemList()[0]->fishItemList[0];
    const eng::ObjectRef object = fish->ItemGO()->Ref();
    eng::LogCapture log;
    source->FishTransferToBigFishpond(Mgr().bigFishpondItemList[0]);
    EXPECT_EQ(object->Parent(), nullptr);  // let go while it waits
    Run(0.7f);
    const std::size_t at = log.IndexOf("Level1/FishpondRoot/Big-1-2 has no free fishing point");
    ASSERT_NE(at, eng::LogCapture::npos);
    EXPECT_EQ(log.Lines()[at].level, eng::LogLevel::Warning);
    // Released, back in the pool, not left at the scene root: the next fry of its kind is
    // this object.
    EXPECT_EQ(fish->ItemGO(), nullptr);
    ASSERT_TRUE(object.Get());
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(object->Parent(), ObjectPool::Instance().PoolTrans());
    EXPECT_EQ(ObjectPool::Instance().Get("fish1", false), object.Get());
}

TEST_F(FarmTest, ALevelLoadInTheMiddleOfEveryFarmActionLeavesNothingBehind) {
    WriteLevel(json::array({Tile("0-0", true), Tile("1-0", false)}), json::array({Marker("1-0-0", "Plane", "2")}),
               json::array({Pond("1-1-1-1", "fish1", true, 2), Pond("2-1-1-1", "fish1", true), Pond("3-1-1-1", "fish1", false),
                            Pond("Big-1-2-21_31", "fish1", false, 2)}));
    StartGame();
    auto player = std::make_shared<PlayerItemView>();
    PlayerMgr::Instance().itemView = player;
    auto pond = Mgr().fishpondItemViewArray[1][1];
    player->targetPointInfo = pond->PointItemList()[0];
    Send::SendMsg(SendType::AddFish, {pond});                 // an adding routine
    Fill(*pond->PointItemList()[1], 6, FishState::Swim, true);
    pond->PointItemList()[0]->Clear();
    CoDelegator::Coroutine(PointInfo::CoCatchFish(pond->PointItemList()[1]));  // a catching routine
    Send::SendMsg(SendType::ShowGroupCollider, {false, 1});  // delayed border calls
    Send::SendMsg(SendType::UnLockPlane, {Mgr().goldItemViewArray[1][0]->ItemGO(), 2});  // a pop-up tween
    Mgr().fishpondItemViewArray[2][1]->FishTransferToBigFishpond(Mgr().bigFishpondItemList[0]);
    Mgr().fishpondItemViewArray[2][1]->MoveHideFishpond(eng::Vec3(5, 0, 0));  // a slide and a delayed effect
    Run(0.1f);
    const std::weak_ptr<FishpondView> old = pond;
    pond.reset();

    Reload();
    Run(2.0f);
    // Nothing the old views had started keeps them alive or touches the new ones.
    EXPECT_TRUE(old.expired());
    const auto fresh = Mgr().fishpondItemViewArray[1][1];
    EXPECT_TRUE(fresh->PointItemList()[0]->fishItemList.empty());
    // The old slide does not move the new pond (which its record, stored as the slide began, hides).
    EXPECT_TRUE(Near(Mgr().fishpondItemViewArray[2][1]->ItemGO()->Position(), eng::Vec3(0)));
    EXPECT_EQ(player->targetPointInfo.lock(), nullptr);
    Send::SendMsg(SendType::AddFish, {fresh});  // the character stands on no point of the new farm
    EXPECT_TRUE(fresh->PointItemList()[0]->fishItemList.empty());
}
