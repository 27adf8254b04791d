// The end of a fish's life in the shipped game: caught, it flies into the top box on the
// farmer's back and lands, leaving its point so the catch ends; a fish whose object, pond,
// level, farmer or box goes away on the way ends without a word; and the pool keeps reusing the
// same objects cycle after cycle.
#include "FishFixture.h"

#include "core/delay/CoDelegator.h"
#include "fish/BagMgr.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"

#include <algorithm>

namespace {

using namespace fishtest;

class CatchAndRelease : public ShippedGame {
protected:
    // Pond 2-0 filled, fed and grown, the farmer at its rim.
    std::shared_ptr<PointInfo> GrownPond() {
        StartGame();
        return GrowSmallPond();
    }
    static std::size_t Errors(const eng::LogCapture& log) {
        return static_cast<std::size_t>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                                      [](const eng::LogLine& l) { return l.level == eng::LogLevel::Error; }));
    }
};

TEST_F(CatchAndRelease, ACaughtFishFliesIntoTheTopBoxAndLandsAfterItsFlightTimeOutOfItsPoint) {
    const auto point = GrownPond();
    const auto pond = SmallPond();
    const auto fish = point->fishItemList.back();
    eng::SceneObject* go = fish->ItemGO();
    const eng::ObjectRef ref = go->Ref();
    Journal landed(SendType::FishIntoBox);
    // What the pond and the pool show when the bag hears of the fish.
    bool outOfPoint = false, backInPool = false;
    FishpondState pondThen = FishpondState::Pass;
    landed.onMessage = [&](const Payload&) {
        outOfPoint = std::find(point->fishItemList.begin(), point->fishItemList.end(), fish) == point->fishItemList.end();
        backInPool = !ref->ActiveSelf() && ref->LocalScale() == eng::Vec3(2) && ref->Parent() == ObjectPool::Instance().PoolTrans();
        pondThen = pond->State();
    };

    fish->Catched();
    EXPECT_EQ(fish->State, FishState::FlyToBag);
    float lastGap = 0;
    int frames = 0;
    while (landed.Count() == 0 && frames < 120) {
        if (frames == 10) fish->Catched();  // caught again on the way: nothing new
        engine.Step(FRAME);
        ++frames;
        lastGap = glm::length(ref->Position() - BagMgr::Instance().GetCurBox()->FishPoint->Position());
    }
    EXPECT_NEAR(frames * FRAME, FLY_SECONDS, 1.5f * FRAME);
    EXPECT_LT(lastGap, LANDED_WITHIN) << "it ends its flight in the box on the farmer's back";
    ASSERT_EQ(landed.Count(), 1u);
    EXPECT_EQ(At(landed.payloads[0], 0).AsString(), "fish1(Clone)");
    EXPECT_TRUE(outOfPoint);
    EXPECT_TRUE(backInPool);
    EXPECT_EQ(pondThen, FishpondState::BigFish);  // five grown fish left: the pond asks to be caught
    EXPECT_EQ(fish->ItemGO(), nullptr);
    fish->Catched();
    fish->Clear();
    Run(1.0f);
    EXPECT_EQ(landed.Count(), 1u);
    EXPECT_TRUE(FreeListIsSound("fish1(Clone)"));
}

TEST_F(CatchAndRelease, TheFarmersCatchLandsEveryFishAndEndsBeforeTheLastOneIsCounted) {
    const auto point = GrownPond();
    const auto pond = SmallPond();
    std::vector<std::string> order;
    Journal landed(SendType::FishIntoBox);
    Journal idle(SendType::ChangePlayerState);
    landed.onMessage = [&](const Payload& p) { order.push_back(At(p, 0).AsString()); };
    idle.onMessage = [&](const Payload& p) {
        if (At(p, 0).AsEnum<PlayerState>() == PlayerState::Idle) order.push_back("Idle");
    };
    // The frame each fish leaves the water.
    const auto all = point->fishItemList;
    std::vector<int> caughtAt(all.size(), -1);
    int frame = 0;
    const auto noteCatches = [&] {
        ++frame;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (caughtAt[i] < 0 && all[i]->State == FishState::FlyToBag) caughtAt[i] = frame;
        return point->fishItemList.empty();
    };
    Ask(PlayerState::CatchFish);
    order.clear();
    const float took = RunUntil(noteCatches, 4);
    ASSERT_GT(took, 0);
    // The first catch request after 0.2 s, then one fish every 0.15 s without a gap, and the
    // last one's flight.
    std::sort(caughtAt.begin(), caughtAt.end());
    EXPECT_NEAR(caughtAt.front(), 12, 1);
    for (std::size_t i = 1; i < caughtAt.size(); ++i) EXPECT_NEAR(caughtAt[i] - caughtAt[i - 1], 9, 1) << i;
    EXPECT_LE(took, 0.2f + 5 * CATCH_GAP + FLY_SECONDS + 2 * FRAME);
    Frames(2);
    ASSERT_EQ(landed.Count(), 6u);
    for (const auto& p : landed.payloads) EXPECT_EQ(At(p, 0).AsString(), "fish1(Clone)");
    // The last fish leaves the point and the pond sends the farmer back to Idle, then tells the bag.
    ASSERT_GE(order.size(), 7u);
    EXPECT_EQ(order[order.size() - 2], "Idle");
    EXPECT_EQ(order.back(), "fish1(Clone)");
    EXPECT_EQ(View()->State, PlayerState::Idle);
    EXPECT_EQ(pond->State(), FishpondState::Empty);
    EXPECT_EQ(pond->GetNextStateString(), std::optional<std::string>("Scatter"));
    EXPECT_TRUE(FreeListIsSound("fish1(Clone)"));
}

// How a fish's surroundings go away while it dives or flies.
enum class Loss { FishObject, PondObject, Level, Companion, Farmer, FarmerObject, Box };

struct LossCase {
    const char* what;
    Loss loss;
    bool inFlight;
};

void PrintTo(const LossCase& c, std::ostream* out) { *out << c.what; }

class EndsQuietly : public CatchAndRelease, public ::testing::WithParamInterface<LossCase> {};

TEST_P(EndsQuietly, WithoutAnErrorAndWithASoundPool) {
    const LossCase& c = GetParam();
    eng::Random::Seed(13);
    std::shared_ptr<PointInfo> point;
    if (c.inFlight) {
        point = GrownPond();
    } else {
        StartGame();
        Place(AT_POND, AT_POND_YAW);
        point = SmallPond()->PointItemList()[0];
    }
    auto pond = SmallPond();
    eng::LogCapture log;
    Journal landed(SendType::FishIntoBox);
    Journal states(SendType::ChangePlayerState);
    if (c.inFlight) {
        Ask(PlayerState::CatchFish);
        Run(0.45f);  // two fish in the air
    } else {
        Scatter(*pond, point);
        Frames(2);  // the fry's companions are on their way too
        Run(0.8f);
    }
    const std::weak_ptr<FishItemView> first = point->fishItemList.front();
    const eng::ObjectRef firstObject = point->fishItemList.front()->ItemGO()->Ref();
    const std::weak_ptr<FishpondView> weakPond = pond;
    const std::size_t landedBefore = landed.Count();
    switch (c.loss) {
        case Loss::FishObject:
            for (const auto& fish : point->fishItemList)
                if (fish->State == (c.inFlight ? FishState::FlyToBag : FishState::None))
                    eng::Scene::Active().Destroy(fish->ItemGO());
            break;
        case Loss::PondObject: eng::Scene::Active().Destroy(pond->ItemGO()); break;
        case Loss::Level:
            Send::SendMsg(SendType::Replay, {});
            point.reset();
            pond.reset();
            break;
        case Loss::Farmer: Send::SendMsg(SendType::DestroyPlayer, {}); break;
        case Loss::FarmerObject: eng::Scene::Active().Destroy(Go()); break;
        case Loss::Box: eng::Scene::Active().Destroy(BagMgr::Instance().GetCurBox()->ItemGO.Get()); break;
        case Loss::Companion: {
            std::vector<eng::SceneObject*> companions;
            for (const auto& child : ObjectPool::Instance().PoolTrans()->Children())
                if (child->ActiveSelf() && child->Name() == "fish1(Clone)") companions.push_back(child.get());
            ASSERT_FALSE(companions.empty());
            for (eng::SceneObject* companion : companions) eng::Scene::Active().Destroy(companion);
            break;
        }
    }
    Run(4.0f);

    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    EXPECT_TRUE(FreeListIsSound("fish1(Clone)"));
    if (c.inFlight) {
        // No companion is left hanging in the air: each went back to the pool.
        for (const auto& child : ObjectPool::Instance().PoolTrans()->Children())
            EXPECT_FALSE(child->ActiveSelf() && child->Name() == "fish1(Clone)") << "a companion stays in sight";
    }
    switch (c.loss) {
        case Loss::FishObject:
            // The lost fish left the point: the pond does not wait for them for ever.
            for (const auto& fish : point->fishItemList) EXPECT_TRUE(fish->ItemGO());
            if (c.inFlight) {
                EXPECT_TRUE(point->fishItemList.empty()) << "the ones left are caught";
                EXPECT_EQ(landed.Count() - landedBefore, 4u) << "lost fish are not counted";
                EXPECT_EQ(View()->State, PlayerState::Idle);
            } else {
                EXPECT_TRUE(first.expired());
                EXPECT_TRUE(point->fishItemList.empty()) << "every fry was still diving";
                EXPECT_EQ(pond->State(), FishpondState::Empty);
            }
            break;
        case Loss::PondObject:
            EXPECT_TRUE(point->fishItemList.empty());
            EXPECT_TRUE(first.expired());
            break;
        case Loss::Level:
            EXPECT_TRUE(weakPond.expired());
            EXPECT_TRUE(first.expired());
            EXPECT_FALSE(firstObject);
            break;
        case Loss::Companion:
            EXPECT_EQ(point->fishItemList.size(), 6u);
            for (const auto& fish : point->fishItemList) EXPECT_EQ(fish->State, FishState::Swim);
            break;
        case Loss::Farmer:
        case Loss::FarmerObject:
        case Loss::Box:
            // The catch runs out, the fish land where the box was last seen, and every fish that
            // left the pond is counted once.
            EXPECT_TRUE(point->fishItemList.empty());
            EXPECT_EQ(landed.Count() - landedBefore, 6u);
            EXPECT_EQ(BagMgr::Instance().FishBagData()->Fish1Num(), 6);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Fish, EndsQuietly,
                         ::testing::Values(LossCase{"FishObjectMidDive", Loss::FishObject, false},
                                           LossCase{"FishObjectMidFlight", Loss::FishObject, true},
                                           LossCase{"PondMidDive", Loss::PondObject, false},
                                           LossCase{"PondMidFlight", Loss::PondObject, true},
                                           LossCase{"LevelMidDive", Loss::Level, false},
                                           LossCase{"LevelMidFlight", Loss::Level, true},
                                           LossCase{"CompanionMidDive", Loss::Companion, false},
                                           LossCase{"FarmerMidFlight", Loss::Farmer, true},
                                           LossCase{"FarmerObjectMidFlight", Loss::FarmerObject, true},
                                           LossCase{"BoxMidFlight", Loss::Box, true}),
                         [](const ::testing::TestParamInfo<LossCase>& param) { return std::string(param.param.what); });

TEST_F(CatchAndRelease, CycleAfterCycleThePondReusesTheSameFishObjects) {
    const auto point = GrownPond();
    const auto pond = SmallPond();
    std::size_t afterFirst = 0;
    for (int cycle = 0; cycle < 12; ++cycle) {
        CoDelegator::Coroutine(PointInfo::CoCatchFish(point));
        Run(3.0f);
        ASSERT_TRUE(point->fishItemList.empty()) << cycle;
        Scatter(*pond, point);
        Run(4.0f);
        pond->FeedFish(point);
        Run(3.0f);
        ASSERT_EQ(pond->State(), FishpondState::BigFish) << cycle;
        if (cycle == 0) afterFirst = ObjectsNamed("fish1(Clone)");
        EXPECT_TRUE(FreeListIsSound("fish1(Clone)")) << cycle;
    }
    // Six fish and up to five companions each: the first cycles make them, later ones reuse them.
    EXPECT_LE(ObjectsNamed("fish1(Clone)"), 6u * 6u + 6u);
    EXPECT_LE(ObjectsNamed("fish1(Clone)"), afterFirst + 12u);
}

}  // namespace
