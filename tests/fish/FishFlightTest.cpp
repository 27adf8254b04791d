// A caught fish's flight in the shipped game: the arc over the farmer's head into the top box,
// which it follows while the farmer walks; its turns and its shrink on the way; the shoal of
// companions and where they end; and the landing, which counts each fish once, in the order
// the fish arrive, also when a frame is so long that the fish flies past the box.
#include "FishFixture.h"

#include "core/asset/GameObjectPool.h"
#include "fish/BagMgr.h"
#include "platform/base/Random.h"
#include "platform/tween/Tweens.h"
#include "player/TransformHelper.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace fishtest;

constexpr float CLOSE = 1e-3f;

::testing::AssertionResult Near(eng::Vec3 a, eng::Vec3 b, float tolerance = CLOSE) {
    if (glm::length(a - b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

float Degrees(eng::Vec3 a, eng::Vec3 b) {
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

eng::Vec3 OnCurve(const FishItemView::FlyPath& path, float rate) {
    return TransformHelper::BezierPoint(rate, path[0], path[1], path[2], path[3]);
}

class Flight : public ShippedGame {
protected:
    static BagData& Bag() { return *BagMgr::Instance().FishBagData(); }
    // Where fish drop now: the FishPoint of the box they fly into.
    static eng::Vec3 BoxPoint() { return BagMgr::Instance().GetCurBox()->FishPoint->Position(); }
    // The landing splashes (size 1) showing now.
    static std::set<const eng::SceneObject*> Splashes() {
        std::set<const eng::SceneObject*> showing;
        for (const eng::ObjectRef& ref : GameObjectPool::Instance().cache["FX_Spray 2"])
            if (const eng::SceneObject* fx = ref.Get(); fx && fx->ActiveSelf() && std::abs(fx->LocalScale().x - 1) < 1e-4f)
                showing.insert(fx);
        return showing;
    }
    // A fish resting in the point's water (its dive stopped), as the pond's cycle would leave it.
    std::shared_ptr<FishItemView> LooseFish(FishpondView& pond, const std::shared_ptr<PointInfo>& point) {
        point->Clear();
        point->AddFish(ObjectPool::Instance().Get(pond.ItemGO()->Tag(), pond.ItemGO(), false));
        const auto fish = point->fishItemList.back();
        eng::Tweens::Kill(fish->ItemGO());
        fish->SetPos(point->GetRandomPoint());
        return fish;
    }
};

TEST_F(Flight, TheArcClimbsOverTheFarmerHigherForEveryBoxAndDropsIntoTheTopBox) {
    StartGame();
    eng::Random::Seed(2);
    const auto point = GrowSmallPond();
    Journal landed(SendType::FishIntoBox);
    const struct {
        int fishBefore, boxesBefore, topBox;
    } rows[] = {{0, 0, 0}, {24, 3, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.boxesBefore);
        while (Bag().Fish1Num() < row.fishBefore) Send::SendMsg(SendType::FishIntoBox, {std::string("fish1(Clone)")});
        ASSERT_EQ(Bag().BoxIndex(), row.boxesBefore);
        Run(0.5f);  // the new box has popped in
        const std::size_t before = landed.Count();

        const auto fish = point->fishItemList.back();
        const eng::ObjectRef ref = fish->ItemGO()->Ref();
        const eng::Vec3 s = ref->Position();
        const eng::Vec3 c = Go()->Position();
        fish->Catched();
        ASSERT_EQ(fish->State, FishState::FlyToBag);
        const FishItemView::FlyPath& path = fish->GetFlyPath();
        const eng::Vec3 out = glm::normalize(eng::Vec3(s.x - c.x, 0, s.z - c.z));
        const float lift = LIFT_PER_BOX * static_cast<float>(row.boxesBefore);
        EXPECT_TRUE(Near(path[0], s));
        EXPECT_TRUE(Near(path[1], c + eng::Vec3(0, 15 + lift, 0) + 0.7f * out));
        EXPECT_TRUE(Near(path[2], c + eng::Vec3(0, 11 + lift, 0) + 0.2f * out));
        EXPECT_TRUE(Near(path[3], BagMgr::Instance().BoxAt(row.topBox)->FishPoint->Position()));
        EXPECT_LT(Degrees(ref->Forward(), c - s), 0.5f) << "it faces the farmer at once";
        EXPECT_EQ(fish->RotateIndex(), 0);

        // Frame by frame on the curve, whose end is where the box is, turning on cue.
        std::set<const eng::SceneObject*> splashesBefore;
        const float step = FRAME / FLY_SECONDS;
        struct Turn {
            float rate;
            eng::Vec3 target, from;
            float startAngle = 0, angleBeforeNext = 0;
        };
        std::vector<Turn> turns;
        float scaleBeforeLanding = 0;
        int frames = 0;
        while (landed.Count() == before && frames < 60) {
            const int turnsBefore = fish->RotateIndex();
            const eng::Vec3 scale = ref->LocalScale();
            if (!turns.empty()) turns.back().angleBeforeNext = Degrees(ref->Forward(), turns.back().target - turns.back().from);
            splashesBefore = Splashes();
            engine.Step(FRAME);
            ++frames;
            if (landed.Count() > before) break;
            scaleBeforeLanding = ref->LocalScale().x;
            if (frames * FRAME < SHRINK_AT - 0.5f * FRAME) {
                EXPECT_EQ(ref->LocalScale(), eng::Vec3(GROWN_SCALE)) << frames;
            } else {
                EXPECT_LE(ref->LocalScale().x, scale.x) << "it shrinks on the way down, frame " << frames;
            }
            EXPECT_TRUE(Near(path[3], BoxPoint())) << frames;
            EXPECT_TRUE(Near(ref->Position(), OnCurve(path, fish->FlyRate()))) << frames;
            EXPECT_GE(glm::length(ref->Position() - path[3]), LANDED_WITHIN)
                << "still in the air at frame " << frames;
            if (fish->RotateIndex() != turnsBefore) {
                ASSERT_EQ(fish->RotateIndex(), turnsBefore + 1);
                const eng::Vec3 target = fish->RotateIndex() < 4 ? path[static_cast<std::size_t>(fish->RotateIndex())] : c;
                turns.push_back({fish->FlyRate(), target, ref->Position()});
                turns.back().startAngle = Degrees(ref->Forward(), target - ref->Position());
            }
        }
        ASSERT_EQ(landed.Count(), before + 1) << "it landed";
        EXPECT_NEAR(frames * FRAME, FLY_SECONDS, 2 * FRAME);
        EXPECT_EQ(At(landed.payloads.back(), 0).AsString(), "fish1(Clone)");
        EXPECT_LT(glm::length(ref->Position() - BoxPoint()), LANDED_WITHIN) << "it landed in the box";

        // Four turns, each on the first frame within 0.1 of 0, 0.3, 0.6 and 0.9 of the way:
        // to P1, P2, P3, then to the farmer, each coming round towards its target.
        ASSERT_EQ(turns.size(), 4u);
        EXPECT_NEAR(turns[0].rate, step, 1e-5f) << "the first turn on the first frame";
        for (std::size_t i = 0; i < turns.size(); ++i) {
            const float cue = TURN_STEP * static_cast<float>(i);
            EXPECT_LT(std::abs(turns[i].rate - cue), TURN_WINDOW) << i;
            if (i > 0) {
                EXPECT_GE(std::abs(turns[i].rate - step - cue), TURN_WINDOW - 1e-5f) << "late turn " << i;
            }
            if (turns[i].startAngle > 5) {
                EXPECT_LT(turns[i].angleBeforeNext, 0.75f * turns[i].startAngle) << i;
            }
        }
        // Grown in the water, just above fry size when it drops in; back in the pool at fry size.
        EXPECT_NEAR(scaleBeforeLanding, fish->StartScale().x * LANDING_SIZE, 0.05f);
        EXPECT_FALSE(ref->ActiveSelf());
        EXPECT_EQ(ref->LocalScale(), fish->StartScale());
        EXPECT_EQ(ref->Parent(), ObjectPool::Instance().PoolTrans());
        EXPECT_EQ(fish->ItemGO(), nullptr);
        EXPECT_EQ(std::count(point->fishItemList.begin(), point->fishItemList.end(), fish), 0);
        // A splash where it dropped in.
        std::size_t splashed = 0;
        for (const eng::SceneObject* fx : Splashes())
            if (!splashesBefore.contains(fx) && Near(fx->Position(), ref->Position())) ++splashed;
        EXPECT_EQ(splashed, 1u);

        Run(0.5f);  // past the safety landing
        EXPECT_EQ(landed.Count(), before + 1);
        EXPECT_EQ(Bag().Fish1Num(), row.fishBefore + 1);
    }
    EXPECT_EQ(Bag().BoxIndex(), 3);
    EXPECT_EQ(Bag().CurBoxFishNum(), 5);
    EXPECT_TRUE(FreeListIsSound("fish1(Clone)"));
}

TEST_F(Flight, AtAnyFrameRateFishAndCompanionsLandOnTheFirstFrameWithinHalfAUnitOfTheBox) {
    StartGame();
    eng::Random::Seed(8);
    const auto point = GrowSmallPond();
    Journal landed(SendType::FishIntoBox);
    // Frames that end the flight on the box, just short of it, or past it.
    for (const float frame : {1.0f / 60, 1.0f / 55, 1.0f / 45, 1.0f / 30, 1.0f / 24}) {
        SCOPED_TRACE(1 / frame);
        const std::size_t before = landed.Count();
        const auto fish = point->fishItemList.back();
        const eng::ObjectRef ref = fish->ItemGO()->Ref();
        fish->Catched();
        const auto& shoal = fish->WithFlyFishList();
        std::vector<bool> wasLanded(shoal.size(), false);
        float flown = 0;
        while (landed.Count() == before && flown < 1) {
            engine.Step(frame);
            flown += frame;
            for (std::size_t i = 0; i < shoal.size(); ++i) {
                const float gap = glm::length(shoal[i].go->Position() - BoxPoint());
                if (!shoal[i].landed) {
                    EXPECT_GE(gap, LANDED_WITHIN) << "companion " << i << " still in the air";
                } else if (!wasLanded[i] && landed.Count() == before) {
                    EXPECT_LT(gap, LANDED_WITHIN) << "companion " << i << " dropped in";
                }
                wasLanded[i] = shoal[i].landed;
            }
            if (landed.Count() == before) {
                EXPECT_GE(glm::length(ref->Position() - BoxPoint()), LANDED_WITHIN) << "in the air";
            }
        }
        ASSERT_EQ(landed.Count(), before + 1);
        // On the box, or by the safety landing when no frame came near enough.
        if (flown < SAFETY_LANDING) {
            EXPECT_LT(glm::length(ref->Position() - BoxPoint()), LANDED_WITHIN);
        }
        Run(1.0f);
        EXPECT_EQ(landed.Count(), before + 1);
    }
    EXPECT_TRUE(FreeListIsSound("fish1(Clone)"));
}

TEST_F(Flight, AFishCaughtWhileTheFarmerWalksLandsInTheBoxWhereItIsThen) {
    StartGame();
    eng::Random::Seed(3);
    const auto point = GrowSmallPond();
    Journal landed(SendType::FishIntoBox);
    const auto fish = point->fishItemList.back();
    const eng::ObjectRef ref = fish->ItemGO()->Ref();
    const eng::Vec3 boxAtCatch = BoxPoint();
    fish->Catched();
    ASSERT_FALSE(fish->WithFlyFishList().empty());
    int frames = 0;
    while (landed.Count() == 0 && frames < 60) {
        Go()->SetPosition(Go()->Position() + eng::Vec3(12 * FRAME, 0, 0));  // walking on at full speed
        engine.Step(FRAME);
        ++frames;
        // The end of every curve in the air is where the box is this frame.
        if (landed.Count() == 0) {
            EXPECT_TRUE(Near(fish->GetFlyPath()[3], BoxPoint())) << frames;
        }
        for (const auto& with : fish->WithFlyFishList())
            if (!with.landed) {
                EXPECT_TRUE(Near(with.flyPath[3], BoxPoint())) << frames;
            }
    }
    ASSERT_EQ(landed.Count(), 1u);
    EXPECT_LT(glm::length(ref->Position() - BoxPoint()), LANDED_WITHIN);
    EXPECT_GT(glm::length(BoxPoint() - boxAtCatch), 7.5f) << "the box went 8 along meanwhile";
}

TEST_F(Flight, FishInTheAirTogetherLandInTheOrderTheyArriveEachWithItsOwnReport) {
    StartGame();
    eng::Random::Seed(4);
    const auto point = GrowSmallPond();
    const auto all = point->fishItemList;
    std::vector<const FishItemView*> order;
    Journal landed(SendType::FishIntoBox);
    landed.onMessage = [&](const Payload& p) {
        EXPECT_EQ(At(p, 0).AsString(), "fish1(Clone)");
        // The one fish released since the last report is the one this report is for.
        std::size_t released = 0;
        for (const auto& f : all)
            if (!f->ItemGO() && std::find(order.begin(), order.end(), f.get()) == order.end()) {
                order.push_back(f.get());
                ++released;
            }
        EXPECT_EQ(released, 1u);
    };
    // Caught out of list order, each while the ones before are still in the air.
    const std::pair<int, std::size_t> catches[] = {{0, 3}, {4, 0}, {9, 5}};
    for (int frame = 0; frame < 90; ++frame) {
        for (const auto& [at, index] : catches)
            if (at == frame) all[index]->Catched();
        engine.Step(FRAME);
        if (frame == 20) {
            EXPECT_EQ(landed.Count(), 0u) << "all three are in the air";
        }
    }
    EXPECT_EQ(order, (std::vector<const FishItemView*>{all[3].get(), all[0].get(), all[5].get()}));
    EXPECT_EQ(landed.Count(), 3u);
    EXPECT_EQ(point->fishItemList.size(), 3u);
    EXPECT_EQ(Bag().Fish1Num(), 3);
    EXPECT_EQ(Bag().CurBoxFishNum(), 3);
}

TEST_F(Flight, CompanionsFlyAlongFromThePoolOneToThreeOrUpToThreeFromALevel4Pond) {
    StartGame(LEVEL_4_BOUGHT);
    eng::Random::Seed(17);
    Place(AT_POND, AT_POND_YAW);
    const struct {
        std::shared_ptr<FishpondView> pond;
        int least, most;
    } cases[] = {{SmallPond(), 1, 3}, {BigPond("Big-3-4"), 0, 3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(c.pond);
        SCOPED_TRACE(c.pond->ItemGO()->Name());
        const std::string kind = c.pond->ItemGO()->Tag() + "(Clone)";
        const auto point = c.pond->PointItemList()[0];
        Journal landed(SendType::FishIntoBox);
        std::set<int> counts;
        std::size_t objectsAfterTen = 0;
        for (int round = 0; round < 40; ++round) {
            const auto fish = LooseFish(*c.pond, point);
            const eng::Vec3 s = fish->ItemGO()->Position();
            fish->Catched();
            const auto& shoal = fish->WithFlyFishList();
            counts.insert(static_cast<int>(shoal.size()));
            for (const auto& with : shoal) {
                const eng::SceneObject* go = with.go.Get();
                ASSERT_TRUE(go);
                EXPECT_EQ(go->Name(), kind);
                EXPECT_EQ(go->LocalScale(), eng::Vec3(COMPANION_SIZE));
                const eng::Vec3 offset = go->Position() - s;
                for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(offset[axis]), COMPANION_SPREAD_UNITS + CLOSE);
                EXPECT_GE(with.flyRate, COMPANION_HEAD_START_LOW);
                EXPECT_LE(with.flyRate, COMPANION_HEAD_START_HIGH);
                EXPECT_TRUE(Near(with.flyPath[0], go->Position()));
                EXPECT_TRUE(Near(with.flyPath[3], BoxPoint()));
                EXPECT_LT(Degrees(go->Forward(), Go()->Position() - go->Position()), 0.5f);
            }
            // Each drops into the box (or vanishes as the fish lands) and is back in the pool
            // at fry size, free for the next fry or flight.
            Run(1.0f);
            for (const auto& with : shoal) {
                EXPECT_TRUE(with.landed);
                const eng::SceneObject* go = with.go.Get();
                EXPECT_FALSE(go->ActiveSelf());
                EXPECT_EQ(go->LocalScale(), fish->StartScale());
            }
            if (round == 9) objectsAfterTen = ObjectsNamed(kind);
        }
        EXPECT_EQ(*counts.begin(), c.least);
        EXPECT_EQ(*counts.rbegin(), c.most);
        EXPECT_EQ(landed.Count(), 40u);
        EXPECT_TRUE(FreeListIsSound(kind));
        EXPECT_LE(ObjectsNamed(kind), objectsAfterTen + 3) << "thirty more flights make next to no new fish";
    }
}

TEST_F(Flight, ACompanionAheadOfItsFishDropsIntoTheBoxWithASplashOnTheFirstFrameWithinHalfAUnit) {
    StartGame();
    eng::Random::Seed(29);
    Place(AT_POND, AT_POND_YAW);
    const auto point = SmallPond()->PointItemList()[0];
    for (const float frame : {1.0f / 60, 1.0f / 55, 1.0f / 45, 1.0f / 30, 1.0f / 24}) {
        SCOPED_TRACE(1 / frame);
        // The first companion, which falls behind least, starting well ahead of its fish.
        std::shared_ptr<FishItemView> fish;
        for (int tries = 0; tries < 50 && !fish; ++tries) {
            const auto candidate = LooseFish(*SmallPond(), point);
            candidate->Catched();
            if (candidate->WithFlyFishList().front().flyRate > 0.12f)
                fish = candidate;
            else
                Run(1.0f);
        }
        ASSERT_TRUE(fish);
        const FishItemView::WithFlyFish& first = fish->WithFlyFishList().front();
        const eng::ObjectRef ref = first.go;
        std::size_t splashes = 0;
        float flown = 0;
        while (!first.landed && fish->ItemGO() && flown < 1) {
            const auto before = Splashes();
            engine.Step(frame);
            flown += frame;
            if (!first.landed) {
                EXPECT_TRUE(Near(ref->Position(), OnCurve(first.flyPath, first.flyRate)));
                EXPECT_GE(glm::length(ref->Position() - first.flyPath[3]), LANDED_WITHIN);
            } else {
                for (const eng::SceneObject* fx : Splashes()) splashes += before.contains(fx) ? 0 : 1;
            }
        }
        ASSERT_TRUE(first.landed);
        EXPECT_TRUE(fish->ItemGO()) << "before its fish";
        EXPECT_LT(glm::length(ref->Position() - BoxPoint()), LANDED_WITHIN);
        EXPECT_EQ(splashes, 1u);
        EXPECT_FALSE(ref->ActiveSelf());
        Run(1.0f);
    }
    EXPECT_TRUE(FreeListIsSound("fish1(Clone)"));
}

TEST_F(Flight, FramesSoLongThatTheFishFliesPastTheBoxStillLandItOnceWithoutATurn) {
    StartGame();
    eng::Random::Seed(6);
    const auto point = GrowSmallPond();
    Journal landed(SendType::FishIntoBox);
    const auto fish = point->fishItemList.back();
    const auto splashes = Splashes();
    fish->Catched();
    // A quarter of a second a frame, the longest the game lets one be: 0.36 of the way at
    // once, so the first turn window is missed, and past the end of the curve on the third
    // frame, which does not come near enough to the box.
    for (int frame = 1; frame <= 3; ++frame) engine.Step(0.25f);
    EXPECT_GT(fish->FlyRate(), 1.0f);
    EXPECT_GE(glm::length(fish->ItemGO()->Position() - BoxPoint()), LANDED_WITHIN);
    EXPECT_EQ(landed.Count(), 0u);
    engine.Step(0.25f);
    ASSERT_EQ(landed.Count(), 1u) << "the safety landing 0.8 s after the catch";
    EXPECT_EQ(fish->RotateIndex(), 0) << "a skipped turn ends the turns";
    EXPECT_EQ(fish->ItemGO(), nullptr);
    EXPECT_EQ(point->fishItemList.size(), 5u);
    for (const auto& with : fish->WithFlyFishList()) EXPECT_FALSE(with.go->ActiveSelf());
    for (const eng::SceneObject* fx : Splashes()) EXPECT_TRUE(splashes.contains(fx)) << "no splash where it is not";
    Run(1.0f);
    EXPECT_EQ(landed.Count(), 1u);
    EXPECT_EQ(Bag().Fish1Num(), 1);
    EXPECT_TRUE(FreeListIsSound("fish1(Clone)"));
}

TEST_F(Flight, AFishCountsOnceEvenWhenItsObjectIsOutAgainBeforeTheSafetyLanding) {
    StartGame();
    eng::Random::Seed(7);
    const auto point = GrowSmallPond();
    Journal landed(SendType::FishIntoBox);
    const auto fish = point->fishItemList.back();
    const eng::ObjectRef ref = fish->ItemGO()->Ref();
    fish->Catched();
    ASSERT_GT(RunUntil([&] { return landed.Count() > 0; }, 1.0f), 0);
    // Its object goes straight back out of the pool, shown, for another fish.
    eng::SceneObject* again = nullptr;
    for (int i = 0; i < 200 && again != ref.Get(); ++i) again = ObjectPool::Instance().Get("fish1", false);
    ASSERT_EQ(again, ref.Get());
    ASSERT_TRUE(again->ActiveSelf());
    Run(0.5f);
    EXPECT_EQ(landed.Count(), 1u);
    EXPECT_EQ(Bag().Fish1Num(), 1);
}

}  // namespace
