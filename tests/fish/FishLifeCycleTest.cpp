// A fish's life in the shipped game: the dive and the rise after a scatter, growing after a
// feed, the slower growth in big ponds, the companion fry, the pond's offered action following
// the fish, and a feed left half done and finished later.
#include "FishFixture.h"

#include "core/delay/CoDelegator.h"
#include "farm/FishpondView.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using namespace fishtest;

// Game time of every state a fish was seen in first, from the frame it joined its point.
struct FishWatch {
    float added = -1;
    std::map<FishState, float> firstSeen;
    float grownAt = -1;
    float highest = -1e9f;
};

class LifeCycle : public ShippedGame {
protected:
    // Steps frame by frame for `seconds`, noting when each fish of the pond shows each state.
    void Watch(const FishpondView& pond, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            engine.Step(FRAME);
            const float now = static_cast<float>(eng::Time::TimeSinceStart());
            for (const auto& fish : FishOf(pond)) {
                FishWatch& w = watched[fish.get()];
                if (w.added < 0) w.added = now;
                w.firstSeen.emplace(fish->State, now);
                if (fish->IsBest && w.grownAt < 0) w.grownAt = now;
                if (fish->ItemGO()) w.highest = std::max(w.highest, fish->ItemGO()->Position().y);
            }
        }
    }
    // A ShowBtn [true, name] was sent after `since` messages.
    bool Offered(const Journal& buttons, std::size_t since, const std::string& name) const {
        for (std::size_t i = since; i < buttons.Count(); ++i) {
            const Payload& p = buttons.payloads[i];
            if (At(p, 0).AsBool() && p.size() > 1 && At(p, 1).AsString() == name) return true;
        }
        return false;
    }

    std::map<const FishItemView*, FishWatch> watched;
};

constexpr float TOLERANCE = 2.5f / 60;  // a tween ends on the frame that reaches its time

TEST_F(LifeCycle, ASmallPondGoesFromScatterToCatchWithTheFishsTimings) {
    StartGame();
    Place(AT_POND, AT_POND_YAW);
    const auto pond = SmallPond();
    const auto point = pond->PointItemList().at(0);
    Journal buttons(SendType::ShowBtn);
    Journal fed(SendType::FeedFish);

    // Scatter: six fry dive for 1.7 s, rise for 2.0 s, then swim.
    Ask(PlayerState::Scatter);
    Watch(*pond, 5.5f);
    ASSERT_EQ(point->fishItemList.size(), 6u);
    EXPECT_EQ(View()->State, PlayerState::Idle);
    for (const auto& [fish, w] : watched) {
        ASSERT_TRUE(w.firstSeen.contains(FishState::ComeUp));
        ASSERT_TRUE(w.firstSeen.contains(FishState::Swim));
        EXPECT_NEAR(w.firstSeen.at(FishState::ComeUp) - w.added, DIVE_SECONDS, TOLERANCE);
        EXPECT_NEAR(w.firstSeen.at(FishState::Swim) - w.added, DIVE_SECONDS + RISE_SECONDS,
                    TOLERANCE);
        EXPECT_FALSE(w.firstSeen.contains(FishState::BigUp));
    }
    EXPECT_EQ(pond->State(), FishpondState::SmallFish);
    const std::size_t beforeFeed = buttons.Count();
    Frames(3);
    EXPECT_TRUE(Offered(buttons, beforeFeed, "Feed"));

    // Feed: the clip's throw feeds them, the farmer stops on his own, and each fish jumps
    // 8 up and is grown and back in the water 1.8 s after its jump began, within 2.8 s.
    watched.clear();
    Ask(PlayerState::Feed);
    const float toFed = RunUntil([&] { return fed.Count() > 0; }, 1.5f);
    ASSERT_GT(toFed, 0);
    EXPECT_NEAR(toFed, 0.55f, TOLERANCE);  // the throw in the feed clip
    const float fedAt = static_cast<float>(eng::Time::TimeSinceStart());
    // A fed fish keeps its depth until it jumps.
    std::map<const FishItemView*, float> heightAtFeed;
    for (const auto& fish : point->fishItemList) {
        EXPECT_EQ(fish->State, FishState::BigUp);
        heightAtFeed[fish.get()] = fish->ItemGO()->Position().y;
    }
    Frames(1);
    EXPECT_EQ(View()->State, PlayerState::Idle);
    const std::size_t beforeCatch = buttons.Count();
    Watch(*pond, 3.0f);
    for (const auto& [fish, w] : watched) {
        ASSERT_GT(w.grownAt, 0);
        EXPECT_GE(w.grownAt - fedAt, 2 * JUMP_SECONDS - TOLERANCE);
        EXPECT_LE(w.grownAt - fedAt, 2 * JUMP_SECONDS + 1.0f + TOLERANCE);
        EXPECT_NEAR(w.highest - heightAtFeed.at(fish), JUMP_UNITS, 0.05f);
    }
    for (const auto& fish : point->fishItemList) {
        EXPECT_EQ(fish->State, FishState::Swim);
        EXPECT_TRUE(fish->IsBest);
        EXPECT_EQ(fish->ItemGO()->LocalScale(), eng::Vec3(GROWN_SCALE));
    }
    EXPECT_EQ(pond->State(), FishpondState::BigFish);
    EXPECT_TRUE(Offered(buttons, beforeCatch, "Catch"));
}


class BigPondGrowth : public LifeCycle {
protected:
    // Fills every point of the bought big pond, feeds them all once the fry swim, and returns
    // the first and last time after the feed at which a fish had grown.
    std::pair<float, float> FillFeedAndTime(const std::string& name, int level, std::size_t points,
                                            std::size_t perPoint) {
        eng::Random::Seed(11);
        const auto pond = BigPond(name);
        EXPECT_TRUE(pond);
        if (!pond) return {0, 0};
        EXPECT_EQ(pond->Level(), level);
        EXPECT_EQ(pond->PointItemList().size(), points);
        EXPECT_EQ(pond->State(), FishpondState::Empty);
        for (const auto& point : pond->PointItemList()) Scatter(*pond, point);
        Watch(*pond, 4.0f);
        EXPECT_EQ(pond->State(), FishpondState::SmallFish);
        EXPECT_EQ(FishOf(*pond).size(), points * perPoint);

        watched.clear();
        for (const auto& point : pond->PointItemList()) pond->FeedFish(point);
        const float fedAt = static_cast<float>(eng::Time::TimeSinceStart());
        Watch(*pond, 3.5f);
        float first = 99, last = 0;
        for (const auto& fish : FishOf(*pond)) {
            EXPECT_FLOAT_EQ(fish->ToBigTime(), 0.75f);
            const FishWatch& w = watched.at(fish.get());
            EXPECT_GT(w.grownAt, 0);
            first = std::min(first, w.grownAt - fedAt);
            last = std::max(last, w.grownAt - fedAt);
        }
        EXPECT_EQ(pond->GetNextStateString(), std::optional<std::string>("Catch"));
        return {first, last};
    }
};

// In a big pond the jump waits 0.25 to 1.25 s after the feed instead of 0 to 1 s.
constexpr float BIG_EARLIEST = 2 * JUMP_SECONDS + 0.25f;
constexpr float BIG_LATEST = 2 * JUMP_SECONDS + 1.25f;

TEST_F(BigPondGrowth, InLevel2AndLevel4PondsFishGrowSlower) {
    // Both big ponds bought on one farm: the fish1 pair's level-2 pond and the fish3 block's
    // level-4 pond.
    std::map<std::string, int> stored = LEVEL_2_BOUGHT;
    stored.insert(LEVEL_4_BOUGHT.begin(), LEVEL_4_BOUGHT.end());
    StartGame(stored);
    struct Case {
        const char* pond;
        int level;
        std::size_t points, perPoint;
    };
    for (const Case& c : {Case{"Big-1-2-10_20", 2, 2, 6}, Case{"Big-3-4", 4, 4, 12}}) {
        SCOPED_TRACE(c.pond);
        const auto [first, last] = FillFeedAndTime(c.pond, c.level, c.points, c.perPoint);
        EXPECT_GE(first, BIG_EARLIEST - TOLERANCE);
        EXPECT_LE(last, BIG_LATEST + TOLERANCE);
        // Among this many fish some wait longer than any can in a small pond.
        EXPECT_GT(last, 2 * JUMP_SECONDS + 1.0f) << c.points * c.perPoint << " fish and not one slower than in a small pond";
    }
}

TEST_F(LifeCycle, EachFryBringsCompanionsThatDiveOutOfSightAndReturnToThePool) {
    StartGame(LEVEL_4_BOUGHT);
    eng::Random::Seed(5);
    eng::SceneObject* poolRoot = ObjectPool::Instance().PoolTrans();
    const auto shownUnderPool = [&] {
        int n = 0;
        for (const auto& child : poolRoot->Children()) n += child->ActiveSelf() ? 1 : 0;
        return n;
    };
    const struct {
        std::shared_ptr<FishpondView> pond;
        int least, most;
    } cases[] = {{SmallPond(), 2, 5}, {BigPond("Big-3-4"), 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pond->ItemGO()->Name());
        std::set<int> counts;
        int last = 0;
        const auto point = c.pond->PointItemList()[0];
        for (int i = 0; i < 40; ++i) {
            Run(3.5f);  // the companions of the fry before are back in the pool
            point->Clear();
            const int before = shownUnderPool();
            point->AddFish(ObjectPool::Instance().Get(c.pond->ItemGO()->Tag(), c.pond->ItemGO(), false));
            Frames(1);
            const int companions = shownUnderPool() - before;
            counts.insert(companions);
            last = companions;
            EXPECT_GE(companions, c.least);
            EXPECT_LE(companions, c.most);
        }
        EXPECT_EQ(*counts.begin(), c.least);
        EXPECT_EQ(*counts.rbegin(), c.most);
        // Down 5 below the birth spot, shrunk away and put back at fry size.
        Frames(static_cast<int>(COMPANION_DIVE_SECONDS * 60) + 2);
        EXPECT_EQ(shownUnderPool(), 0);
        const auto& free = ObjectPool::Instance().poolDic[c.pond->ItemGO()->Tag() + "(Clone)"];
        EXPECT_GE(free.size(), static_cast<std::size_t>(last)) << "the companions are kept for reuse";
        for (const eng::ObjectRef& ref : free) EXPECT_EQ(ref->LocalScale(), eng::Vec3(2));
        EXPECT_TRUE(FreeListIsSound(c.pond->ItemGO()->Tag() + "(Clone)"));
    }
}

TEST_F(LifeCycle, AFryFedWhileDivingSkipsTheRiseAndItsLateRiseChangesNothing) {
    StartGame();
    const auto pond = SmallPond();
    const auto point = pond->PointItemList()[0];
    point->AddFish(ObjectPool::Instance().Get("fish1", pond->ItemGO(), false));
    const auto fish = point->fishItemList.at(0);
    Run(0.5f);
    ASSERT_EQ(fish->State, FishState::None);
    fish->Feeded();
    EXPECT_EQ(fish->State, FishState::BigUp);
    fish->Feeded();  // a second feed does not start a second jump
    std::set<FishState> seen;
    // Leaps of the fish: climbs of more than 5 units, each counted once it has come 5 down.
    int leaps = 0;
    bool climbing = true;
    float low = fish->ItemGO()->Position().y, high = low;
    for (int i = 0; i < 6 * 60; ++i) {
        engine.Step(FRAME);
        seen.insert(fish->State);
        const float y = fish->ItemGO()->Position().y;
        if (climbing) {
            low = std::min(low, y);
            high = y;
            if (y - low > 5) {
                ++leaps;
                climbing = false;
            }
        } else {
            high = std::max(high, y);
            if (high - y > 5) {
                climbing = true;
                low = y;
            }
        }
    }
    EXPECT_EQ(leaps, 1) << "one jump, however often it is fed";
    EXPECT_FALSE(seen.contains(FishState::ComeUp));
    EXPECT_EQ(fish->State, FishState::Swim);
    EXPECT_TRUE(fish->IsBest);
    EXPECT_EQ(fish->ItemGO()->LocalScale(), eng::Vec3(GROWN_SCALE));

    // A fish fed while rising stops rising where it is.
    point->AddFish(ObjectPool::Instance().Get("fish1", pond->ItemGO(), false));
    const auto riser = point->fishItemList.at(1);
    Run(2.5f);
    ASSERT_EQ(riser->State, FishState::ComeUp);
    eng::Random::Seed(3);  // its jump waits longer than the frames below
    riser->Feeded();
    const float heldAt = riser->ItemGO()->Position().y;
    Frames(3);
    EXPECT_NEAR(riser->ItemGO()->Position().y, heldAt, 1e-4f);
}

}  // namespace

namespace {

using namespace fishtest;

// At the two-point pond Big-1-2-10_20 (x -15..-3, z -21..-15): on its north bank, facing into
// its east point (x -6) or its west point (x -12).
const eng::Vec3 AT_EAST_POINT{-4.5f, 0, -14.5f};
constexpr float EAST_YAW = 150;
const eng::Vec3 AT_WEST_POINT{-10.5f, 0, -14.5f};
constexpr float WEST_YAW = 210;
const eng::Vec3 AWAY_FROM_PONDS{3, 0, -6};

class Feeding : public LifeCycle {
protected:
    bool AllGrown(const PointInfo& point) const {
        return std::all_of(point.fishItemList.begin(), point.fishItemList.end(), [](const auto& f) { return f->IsBest; });
    }
    bool AllSmallAndSwimming(const PointInfo& point) const {
        return std::all_of(point.fishItemList.begin(), point.fishItemList.end(), [](const auto& f) {
            return !f->IsBest && f->State == FishState::Swim && f->ItemGO()->LocalScale() == f->StartScale();
        });
    }
};

TEST_F(Feeding, LeavingMidFeedLeavesTheFishAsTheyAreAndASecondFeedFinishesThem) {
    StartGame(LEVEL_2_BOUGHT);
    const auto pond = BigPond("Big-1-2-10_20");
    ASSERT_TRUE(pond);
    for (const auto& point : pond->PointItemList()) Scatter(*pond, point);
    Run(4.0f);
    ASSERT_EQ(pond->State(), FishpondState::SmallFish);
    Place(AT_EAST_POINT, EAST_YAW);
    const auto east = View()->GetTargetPointInfo();
    ASSERT_TRUE(east);
    Place(AT_WEST_POINT, WEST_YAW);
    const auto west = View()->GetTargetPointInfo();
    ASSERT_TRUE(west);
    ASSERT_NE(east, west);

    // Feeding the east point: its fish take the feed, the west point's still swim small, so
    // the farmer keeps throwing until he walks off.
    Place(AT_EAST_POINT, EAST_YAW);
    Journal fed(SendType::FeedFish);
    Ask(PlayerState::Feed);
    ASSERT_GT(RunUntil([&] { return fed.Count() > 0; }, 1.5f), 0);
    Frames(2);
    for (const auto& fish : east->fishItemList) EXPECT_EQ(fish->State, FishState::BigUp);
    EXPECT_EQ(View()->State, PlayerState::Feed);
    Run(1.0f);
    Place(AWAY_FROM_PONDS, 0);
    EXPECT_EQ(View()->State, PlayerState::Move);
    Run(3.0f);
    EXPECT_TRUE(AllGrown(*east));
    EXPECT_TRUE(AllSmallAndSwimming(*west)) << "the fish left unfed are as they were";
    EXPECT_EQ(pond->GetNextStateString(), std::optional<std::string>("Feed"));

    // Back at the west point a second feed finishes them, and the farmer stops by himself.
    Place(AT_WEST_POINT, WEST_YAW);
    Ask(PlayerState::Feed);
    const std::size_t before = fed.Count();
    ASSERT_GT(RunUntil([&] { return fed.Count() > before; }, 1.5f), 0);
    Frames(2);
    EXPECT_EQ(View()->State, PlayerState::Idle);
    Run(3.5f);
    EXPECT_TRUE(AllGrown(*west));
    EXPECT_EQ(pond->GetNextStateString(), std::optional<std::string>("Catch"));
}

}  // namespace
