// Fodder in the shipped game: how many pellets a feed throws and how far at each pond level,
// how long they live and where, the bobbing, which pellets a fish is offered, taking a pellet
// away once however often it is reported, and the pellets' objects going back to the pool.
#include "../fish/FishFixture.h"

#include "farm/FodderItemView.h"
#include "platform/base/Log.h"
#include "platform/base/Random.h"
#include "platform/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace fishtest;

class Fodder : public ShippedGame {
protected:
    void SetUp() override {
        StartGame();
        Place(AT_POND, AT_POND_YAW);
        ASSERT_TRUE(View()->GetTargetPointInfo());
    }
    FodderMgr& Mgr() { return FodderMgr::Instance(); }
    // The pellets of one throw, landed (the longest flight is 0.7 s).
    std::vector<std::shared_ptr<FodderItemView>> Throw(int level) {
        const std::size_t before = Mgr().ItemViewList().size();
        Send::SendMsg(SendType::ScatterFodder, {level});
        std::vector<std::shared_ptr<FodderItemView>> thrown(Mgr().ItemViewList().begin() + static_cast<long>(before),
                                                            Mgr().ItemViewList().end());
        for (const auto& pellet : thrown) EXPECT_EQ(pellet->State(), FodderState::InSola);
        return thrown;
    }
    static float Flat(eng::Vec3 v) { return glm::length(eng::Vec3(v.x, 0, v.z)); }
};

TEST_F(Fodder, EachPondLevelGetsItsHandfulThrownItsDistanceAheadWithinSixtyDegrees) {
    const struct {
        int level;
        std::size_t pellets;
        float distance, life;
    } levels[] = {{1, 25, 3, 2.5f}, {2, 25, 3, 3.5f}, {4, 45, 5, 4.5f}};
    const eng::SceneObject* body = Go();
    const eng::SceneObject* hand = View()->FodderPoint.Get();
    ASSERT_TRUE(hand);
    const eng::Vec3 forward = glm::normalize(eng::Vec3(body->Forward().x, 0, body->Forward().z));
    // The hand is straight ahead of the farmer, so a pellet thrown r ahead of the farmer
    // lands r minus this from the hand.
    const float handAhead = Flat(hand->Position() - body->Position());
    const auto point = View()->GetTargetPointInfo();
    const eng::Vec3 centre = point->GetBoxCollider()->Bounds().center;
    bool shortLives = false, fullLives = false;
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        eng::Random::Seed(static_cast<std::uint32_t>(l.level));
        const auto thrown = Throw(l.level);
        ASSERT_EQ(thrown.size(), l.pellets);
        Run(0.75f);
        float nearest = 99, farthest = 0, left = 0, right = 0;
        for (const auto& pellet : thrown) {
            ASSERT_EQ(pellet->State(), FodderState::Float);
            EXPECT_EQ(pellet->TargetFishpondLevel(), l.level);
            const eng::Vec3 at = pellet->ItemGO()->Position();
            EXPECT_LE(std::abs(at.y - FodderMgr::WATER_LEVEL), FodderItemView::MAX_FLOAT + 1e-3f);
            const eng::Vec3 out = eng::Vec3(at.x, 0, at.z) - eng::Vec3(hand->Position().x, 0, hand->Position().z);
            const float r = glm::length(out) + handAhead;
            EXPECT_GE(r, l.distance - FodderItemView::DIS_OFFSET - 1e-3f);
            EXPECT_LE(r, l.distance + FodderItemView::DIS_OFFSET + 1e-3f);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
            const float side = glm::dot(glm::cross(forward, glm::normalize(out)), eng::Vec3(0, 1, 0));
            const float angle = glm::degrees(std::acos(std::clamp(glm::dot(forward, glm::normalize(out)), -1.0f, 1.0f)));
            EXPECT_LE(angle, FodderItemView::MAX_ANGLE + 0.5f);
            (side > 0 ? left : right) = std::max(side > 0 ? left : right, angle);
            // Beside the farmer's point (measured in the world) a pellet lives a second.
            const bool beside = Flat(at - centre) > point->GetPointRidue();
            EXPECT_FLOAT_EQ(pellet->MaxLifeCycle(), beside ? FodderItemView::SHORT_LIFE : l.life);
            (beside ? shortLives : fullLives) = true;
        }
        // Spread over the whole range, both ways.
        EXPECT_LT(nearest, l.distance - 1);
        EXPECT_GT(farthest, l.distance + 1);
        EXPECT_GT(left, 40);
        EXPECT_GT(right, 40);
        Run(5.5f);
    }
    EXPECT_TRUE(shortLives);
    EXPECT_TRUE(fullLives);
}

TEST_F(Fodder, APelletLivesFromItsThrowThenShrinksAwayIntoThePool) {
    eng::Random::Seed(3);
    const auto thrown = Throw(4);
    std::vector<eng::ObjectRef> objects;
    for (const auto& pellet : thrown) objects.push_back(pellet->ItemGO()->Ref());
    const eng::Vec3 fullSize = objects[0]->LocalScale();
    std::map<const FodderItemView*, float> landed, removed;
    for (int frame = 1; frame <= 6 * 60; ++frame) {
        engine.Step(FRAME);
        const float now = static_cast<float>(frame) * FRAME;
        const auto& list = Mgr().ItemViewList();
        for (const auto& pellet : thrown) {
            if (pellet->State() == FodderState::Float) landed.emplace(pellet.get(), now);
            if (std::find(list.begin(), list.end(), pellet) == list.end()) removed.emplace(pellet.get(), now);
        }
    }
    ASSERT_EQ(removed.size(), thrown.size());
    bool sawShort = false, sawFull = false;
    for (const auto& pellet : thrown) {
        // The life counts from the throw, flight included: a one-second pellet floats 0.3 to 0.6 s.
        EXPECT_NEAR(removed.at(pellet.get()), pellet->MaxLifeCycle(), 1.5f * FRAME);
        const float flight = landed.at(pellet.get());
        EXPECT_GE(flight, 0.4f - FRAME);
        EXPECT_LE(flight, 0.7f + FRAME);
        if (pellet->MaxLifeCycle() == FodderItemView::SHORT_LIFE) {
            sawShort = true;
            EXPECT_GE(removed.at(pellet.get()) - flight, 0.3f - 2 * FRAME);
            EXPECT_LE(removed.at(pellet.get()) - flight, 0.6f + 2 * FRAME);
        } else {
            sawFull = true;
        }
    }
    EXPECT_TRUE(sawShort);
    EXPECT_TRUE(sawFull);
    // 4.5 s of life and 1 s of shrinking later every object is back in the pool at its size.
    for (const eng::ObjectRef& ref : objects) {
        ASSERT_TRUE(ref);
        EXPECT_FALSE(ref->ActiveSelf());
        EXPECT_EQ(ref->LocalScale(), fullSize);
    }
    EXPECT_TRUE(FreeListIsSound("Fodder(Clone)"));
    EXPECT_EQ(ObjectPool::Instance().poolDic["Fodder(Clone)"].size(), objects.size());
}

TEST_F(Fodder, ALandedPelletBobsDownFirstThenUpAtItsOwnPace) {
    eng::Random::Seed(8);
    const auto thrown = Throw(4);
    std::shared_ptr<FodderItemView> pellet;
    for (const auto& p : thrown)
        if (p->MaxLifeCycle() == 4.5f) pellet = p;
    ASSERT_TRUE(pellet);
    ASSERT_GT(RunUntil([&] { return pellet->State() == FodderState::Float; }, 1), 0);
    std::vector<float> heights;
    for (int i = 0; i < 200; ++i) {
        engine.Step(FRAME);
        heights.push_back(pellet->ItemGO()->Position().y);
    }
    const auto lowest = std::min_element(heights.begin(), heights.end());
    const auto highest = std::max_element(lowest, heights.end());
    EXPECT_NEAR(*lowest, -FodderItemView::MAX_FLOAT, 0.01f);
    EXPECT_NEAR(*highest, FodderItemView::MAX_FLOAT, 0.01f);
    EXPECT_LT(lowest, highest) << "it sinks first";
    // From the water line down to -0.3 takes 0.3 / 0.35 s.
    EXPECT_NEAR((lowest - heights.begin() + 1) * FRAME, FodderItemView::MAX_FLOAT / FodderItemView::FLOAT_MUL, 2 * FRAME);
    for (std::size_t i = 1; i < heights.size(); ++i)
        EXPECT_NEAR(std::abs(heights[i] - heights[i - 1]), FRAME * FodderItemView::FLOAT_MUL, 1e-4f);
}

TEST_F(Fodder, AFishIsOfferedOnlyFloatingPelletsCloserThanThree) {
    eng::Random::Seed(4);
    EXPECT_EQ(Mgr().GetEatFodder(eng::Vec3(0)), nullptr);  // no fodder at all
    const auto thrown = Throw(1);
    const eng::Vec3 at = thrown[0]->ItemGO()->Position();
    Frames(1);
    for (const auto& pellet : thrown) EXPECT_EQ(Mgr().GetEatFodder(pellet->ItemGO()->Position()), nullptr) << "in flight";
    EXPECT_EQ(Mgr().GetCanEatFodder(), nullptr);
    Run(0.75f);

    // Each floating pellet within reach is as likely as any other; those beyond are never chosen.
    const eng::Vec3 fish = thrown[0]->ItemGO()->Position() + eng::Vec3(0, -1, 0);
    std::set<const FodderItemView*> near;
    for (const auto& pellet : thrown)
        if (glm::length(pellet->ItemGO()->Position() - fish) < FodderMgr::EAT_DISTANCE) near.insert(pellet.get());
    ASSERT_GT(near.size(), 2u);
    ASSERT_LT(near.size(), thrown.size());
    std::map<const FodderItemView*, int> chosen;
    for (int i = 0; i < 600; ++i) {
        const auto offered = Mgr().GetEatFodder(fish);
        ASSERT_TRUE(offered);
        ASSERT_TRUE(near.contains(offered.get()));
        ++chosen[offered.get()];
    }
    EXPECT_EQ(chosen.size(), near.size());
    EXPECT_EQ(Mgr().GetFodderItemView(thrown[1]->ItemGO()), thrown[1]);
    EXPECT_EQ(Mgr().GetFodderItemView(Go()), nullptr);

    // Exactly 3.0 away from the only pellet left is too far.
    for (std::size_t i = 1; i < thrown.size(); ++i) Send::SendMsg(SendType::ClearOneFodder, {thrown[i]});
    ASSERT_EQ(Mgr().ItemViewList().size(), 1u);
    const eng::Vec3 last = thrown[0]->ItemGO()->Position();
    EXPECT_EQ(Mgr().GetEatFodder(last + eng::Vec3(FodderMgr::EAT_DISTANCE, 0, 0)), nullptr);
    EXPECT_EQ(Mgr().GetEatFodder(last + eng::Vec3(FodderMgr::EAT_DISTANCE - 0.01f, 0, 0)), thrown[0]);
    EXPECT_EQ(Mgr().GetCanEatFodder(), thrown[0]);
    EXPECT_NE(at, eng::Vec3(0));
}

TEST_F(Fodder, APelletReportedSeveralTimesIsTakenAwayOnceAndComesBackWhole) {
    auto thrown = Throw(1);
    Run(0.75f);
    const auto pellet = thrown[0];
    eng::SceneObject* go = pellet->ItemGO();
    const eng::Vec3 size = go->LocalScale();
    Send::SendMsg(SendType::ClearOneFodder, {pellet});
    EXPECT_EQ(Mgr().ItemViewList().size(), thrown.size() - 1);
    Run(0.5f);  // half shrunk, then two more fish report it
    const std::size_t left = Mgr().ItemViewList().size();
    Send::SendMsg(SendType::ClearOneFodder, {pellet});
    Send::SendMsg(SendType::ClearOneFodder, {pellet});
    EXPECT_EQ(Mgr().ItemViewList().size(), left);
    Run(0.6f);
    EXPECT_FALSE(go->ActiveSelf());
    EXPECT_EQ(go->LocalScale(), size);
    Send::SendMsg(SendType::ClearOneFodder, {pellet});  // and once more, back in the pool
    Run(1.5f);
    EXPECT_FALSE(go->ActiveSelf());
    EXPECT_EQ(go->LocalScale(), size) << "a second shrink ran after it was back in the pool";
    EXPECT_TRUE(FreeListIsSound("Fodder(Clone)"));

    // A report that arrives after the pellet is gone does nothing.
    const Payload late{thrown[1]};
    Send::SendMsg(SendType::ClearOneFodder, {thrown[1]});
    const std::weak_ptr<FodderItemView> gone = thrown[1];
    thrown.clear();
    ASSERT_TRUE(gone.expired());
    const std::size_t still = Mgr().ItemViewList().size();
    Send::SendMsg(SendType::ClearOneFodder, late);
    EXPECT_EQ(Mgr().ItemViewList().size(), still);
}

TEST_F(Fodder, ALevelWithoutFodderIsAnErrorAndThrowsNothing) {
    eng::LogCapture log;
    Send::SendMsg(SendType::ScatterFodder, {3});
    EXPECT_TRUE(Mgr().ItemViewList().empty());
    EXPECT_TRUE(log.Contains("ScatterFodder: a pond of level 3 gets no fodder"));
}

TEST_F(Fodder, TheFeedClipsThrowReachesTheWaterAndThePoolKeepsUpWithHoursOfFeeding) {
    Journal fed(SendType::FeedFish);
    Ask(PlayerState::Feed);
    ASSERT_GT(RunUntil([&] { return fed.Count() > 0; }, 1.5f), 0);
    EXPECT_EQ(Mgr().ItemViewList().size(), 25u);
    // Feeding on and on: one throw a second, each pellet back in the pool after its life.
    Run(60);
    EXPECT_GE(fed.Count(), 60u);
    std::size_t made = 0;
    for (const auto& child : ObjectPool::Instance().PoolTrans()->Children()) made += child->Name() == "Fodder(Clone)";
    // At most 2.5 s of life and 1 s of shrinking: four throws' worth of objects, not sixty.
    EXPECT_LE(made, 4u * 25u);
    EXPECT_TRUE(FreeListIsSound("Fodder(Clone)"));
}

}  // namespace
