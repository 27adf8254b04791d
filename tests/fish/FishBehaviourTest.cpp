// What a fish does on its own in the shipped game: wandering about its point, swerving from
// other fish, chasing the floating pellets once fed, the splashes while it feeds, and growing
// with no fodder at all.
#include "FishFixture.h"

#include "core/asset/GameObjectPool.h"
#include "farm/FishpondItemView.h"
#include "farm/FodderItemView.h"
#include "platform/base/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace fishtest;

class Behaviour : public ShippedGame {
protected:
    void SetUp() override { StartGame(); }

    // A fish of pond 2-0's point that nothing steps but the test, placed where asked.
    std::shared_ptr<FishItemView> LooseFish(const std::shared_ptr<FishpondView>& pond, eng::Vec3 at) {
        eng::SceneObject* go = ObjectPool::Instance().Get("fish1", pond->ItemGO(), false);
        go->SetPositionAndRotation(at, eng::IDENTITY_ROTATION);
        auto fish = std::make_shared<FishItemView>(go);
        fish->SetFishpondView(pond, pond->PointItemList().at(0));
        return fish;
    }
    // The feeding splashes (size 0.6) the loose fish start in their steps.
    struct SprayCounter {
        std::set<const eng::SceneObject*> shown;
        std::vector<float> times;
        static std::set<const eng::SceneObject*> Showing() {
            std::set<const eng::SceneObject*> showing;
            for (const eng::ObjectRef& ref : GameObjectPool::Instance().cache["FX_Spray 2"])
                if (const eng::SceneObject* fx = ref.Get(); fx && fx->ActiveSelf()) showing.insert(fx);
            return showing;
        }
        void Before() { shown = Showing(); }
        void After() {
            for (const eng::SceneObject* fx : Showing())
                if (!shown.contains(fx) && std::abs(fx->LocalScale().x - 0.6f) < 1e-4f)
                    times.push_back(static_cast<float>(eng::Time::TimeSinceStart()));
        }
    };
    // One frame of the game, and of the loose fish. `held` fish keep out of the air: their
    // jump (and every other tween on them) is stopped and undone, so only their own step
    // moves and turns them.
    void Step(const std::vector<std::shared_ptr<FishItemView>>& fish, bool held = false, SprayCounter* sprays = nullptr) {
        std::vector<std::pair<eng::Vec3, eng::Quat>> placed;
        for (const auto& f : fish) placed.emplace_back(f->ItemGO()->Position(), f->ItemGO()->Rotation());
        engine.Step(FRAME);
        if (sprays) sprays->Before();
        for (std::size_t i = 0; i < fish.size(); ++i) {
            eng::SceneObject* go = fish[i]->ItemGO();
            if (held && go) {
                eng::Tweens::Kill(go);
                go->SetPositionAndRotation(placed[i].first, placed[i].second);
            }
            fish[i]->m_Update();
        }
        if (sprays) sprays->After();
    }
    // A level-4 throw from the farmer at pond 2-0, landed, leaving only the long-lived pellet
    // nearest the point's middle.
    std::shared_ptr<FodderItemView> OnePellet() {
        Place(AT_POND, AT_POND_YAW);
        Send::SendMsg(SendType::ScatterFodder, {4});
        Run(0.75f);
        const eng::Vec3 middle = SmallPond()->PointItemList()[0]->GetBoxCollider()->Bounds().center;
        std::shared_ptr<FodderItemView> kept;
        for (const auto& pellet : FodderMgr::Instance().ItemViewList())
            if (pellet->MaxLifeCycle() > 4 &&
                (!kept || glm::length(pellet->ItemGO()->Position() - middle) < glm::length(kept->ItemGO()->Position() - middle)))
                kept = pellet;
        const auto all = FodderMgr::Instance().ItemViewList();
        for (const auto& pellet : all)
            if (pellet != kept) Send::SendMsg(SendType::ClearOneFodder, {pellet});
        return kept;
    }
};

TEST_F(Behaviour, ASwimmingFishSpeedsUpToItsTargetAndWaitsThereForItsNextChoice) {
    eng::Random::Seed(21);
    const auto pond = SmallPond();
    const auto point = pond->PointItemList()[0];
    point->AddFish(ObjectPool::Instance().Get("fish1", pond->ItemGO(), false));
    const auto fish = point->fishItemList.at(0);
    ASSERT_GT(RunUntil([&] { return fish->State == FishState::Swim; }, 4), 0);
    const float chosenAt = static_cast<float>(eng::Time::TimeSinceStart());
    // Another fish bumps into it: it heads for a spot one to the side, at its own depth.
    eng::SceneObject* other = ObjectPool::Instance().Get("fish1", pond->ItemGO(), false);
    other->SetPosition(fish->ItemGO()->Position() + eng::Vec3(-0.6f, 0.4f, 0.8f));
    const eng::Vec3 before = fish->MoveTargetPos();
    while (fish->MoveTargetPos() == before) fish->OnFishTriggerEnter(*other->GetComponent<eng::BoxCollider>(), *fish->ItemGO());
    const eng::Vec3 from = fish->ItemGO()->Position();
    const eng::Vec3 target = fish->MoveTargetPos();
    EXPECT_FLOAT_EQ(target.y, from.y);
    EXPECT_NEAR(glm::length(target - from), 1.0f / std::sqrt(1.0f + 0.16f / 1.0f), 1e-3f);  // normalised, then flattened
    eng::Scene::Active().Destroy(other);

    float arrived = -1;
    for (int i = 1; eng::Time::TimeSinceStart() - chosenAt < WANDER_PAUSE - 1.5f * FRAME; ++i) {
        const float t = static_cast<float>(eng::Time::TimeSinceStart()) - chosenAt;
        engine.Step(FRAME);
        EXPECT_NEAR(fish->SwimSpeed(), std::min(t + FRAME, SWIM_SPEED), 1.5f * FRAME);
        const eng::Vec3 at = fish->ItemGO()->Position();
        EXPECT_LE(glm::length(at - target), glm::length(from - target) + 1e-4f);  // never past it
        EXPECT_EQ(fish->MoveTargetPos(), target);
        if (arrived < 0 && glm::length(at - target) < 0.1f) arrived = t;
        if (arrived >= 0) {
            EXPECT_LT(glm::length(at - target), 0.1f) << "it waits on the spot";
        }
        ASSERT_LT(i, 200);
    }
    ASSERT_GT(arrived, 0);
    Frames(3);
    // Two seconds after the last choice: a new spot inside the point, up to 5 below its middle.
    const eng::Vec3 next = fish->MoveTargetPos();
    EXPECT_NE(next, target);
    EXPECT_LT(fish->SwimSpeed(), 3.5f * FRAME);
    const eng::Bounds box = point->GetBoxCollider()->Bounds();
    EXPECT_GE(next.x, box.Min().x + 1 - 1e-3f);
    EXPECT_LE(next.x, box.Max().x - 1 + 1e-3f);
    EXPECT_GE(next.z, box.Min().z + 1 - 1e-3f);
    EXPECT_LE(next.z, box.Max().z - 1 + 1e-3f);
    EXPECT_LE(next.y, box.center.y + 1e-3f);
    EXPECT_GE(next.y, box.center.y - 5 - 1e-3f);
}

TEST_F(Behaviour, FishSwerveFromOtherFishHalfOfTheTimeButNotWhileGrowing) {
    eng::Random::Seed(2);
    const auto pond = SmallPond();
    const auto fish = LooseFish(pond, eng::Vec3(-6, -1, -18));
    eng::SceneObject* otherFish = ObjectPool::Instance().Get("fish1", pond->ItemGO(), false);
    otherFish->SetPosition(eng::Vec3(-6.5f, -0.7f, -18));  // a little above: the swerve stays level
    eng::Collider& fishCollider = *otherFish->GetComponent<eng::BoxCollider>();
    eng::Collider& pointCollider = *pond->PointItemList()[0]->GetBoxCollider();
    const struct {
        const char* what;
        eng::Collider* other;
        FishState state;
        int least, most;
    } cases[] = {
        {"another fish", &fishCollider, FishState::Swim, 80, 120},
        {"another fish, while diving", &fishCollider, FishState::None, 80, 120},
        {"the fishing point", &pointCollider, FishState::Swim, 0, 0},
        {"another fish, while growing", &fishCollider, FishState::BigUp, 0, 0},
    };
    for (const auto& c : cases) {
        fish->State = c.state;
        int swerved = 0;
        for (int i = 0; i < 200; ++i) {
            // A new spot each time, so every swerve shows as a new target.
            const eng::Vec3 at(-6, -1, -18 + 0.01f * static_cast<float>(i));
            fish->SetPos(at);
            const eng::Vec3 before = fish->MoveTargetPos();
            fish->OnFishTriggerEnter(*c.other, *fish->ItemGO());
            if (fish->MoveTargetPos() == before) continue;
            ++swerved;
            eng::Vec3 away = glm::normalize(at - c.other->GameObject().Position());
            away.y = 0;
            EXPECT_LT(glm::length(fish->MoveTargetPos() - (at + away)), 1e-4f) << c.what;  // straight away, level
        }
        EXPECT_GE(swerved, c.least) << c.what;
        EXPECT_LE(swerved, c.most) << c.what;
    }

    // The physics contact reaches the fish through its proxy.
    fish->State = FishState::Swim;
    const eng::Vec3 before = fish->MoveTargetPos();
    for (int i = 0; i < 20 && fish->MoveTargetPos() == before; ++i) {
        otherFish->SetPosition(eng::Vec3(50, -1, 50));
        Frames(2);
        otherFish->SetPosition(fish->ItemGO()->Position() + eng::Vec3(-0.1f, 0, 0));
        Frames(2);
    }
    EXPECT_NE(fish->MoveTargetPos(), before);
}

// Only other fish matter to a fish: the point and the pond it swims in keep no contact with it.
TEST_F(Behaviour, AFishKeepsContactsOnlyWithOtherFish) {
    const auto pond = SmallPond();
    const eng::Vec3 middle = pond->PointItemList()[0]->GetBoxCollider()->Bounds().center;
    const auto fish = LooseFish(pond, eng::Vec3(300, -1, 300));
    auto& world = engine.Service<eng::PhysicsWorld>();
    Frames(2);
    const std::size_t apart = world.ContactCount();
    fish->SetPos(middle);
    Frames(2);
    EXPECT_EQ(world.ContactCount(), apart);
    eng::SceneObject* otherFish = ObjectPool::Instance().Get("fish1", pond->ItemGO(), false);
    otherFish->SetPosition(middle + eng::Vec3(0.1f, 0, 0));
    Frames(2);
    EXPECT_EQ(world.ContactCount(), apart + 1);
}

TEST_F(Behaviour, AFedFishSwimsLevelToTheFloatingPelletEatsItAndStopsWhenItIsGone) {
    eng::Random::Seed(6);
    const auto pellet = OnePellet();
    ASSERT_TRUE(pellet);
    ASSERT_EQ(FodderMgr::Instance().ItemViewList().size(), 1u);
    const eng::Vec3 food = pellet->ItemGO()->Position();
    const auto fish = LooseFish(SmallPond(), food + eng::Vec3(0.9f, -0.15f, 0));
    const float depth = fish->ItemGO()->Position().y;
    fish->Feeded();
    Journal eaten(SendType::ClearOneFodder);
    // No target before the first search half a second after the feed.
    for (int i = 0; i < 29; ++i) Step({fish}, true);
    EXPECT_EQ(fish->TargetFodder(), nullptr);
    const float firstGap = glm::length(fish->ItemGO()->Find("MousePoint")->Position() - pellet->ItemGO()->Position());
    for (int i = 0; i < 3 * 60 && eaten.Count() == 0; ++i) {
        Step({fish}, true);
        if (i > 2) {
            EXPECT_EQ(fish->TargetFodder(), pellet);
        }
        EXPECT_FLOAT_EQ(fish->ItemGO()->Position().y, depth) << "it swims level";
    }
    ASSERT_EQ(eaten.Count(), 1u);
    EXPECT_LT(glm::length(fish->ItemGO()->Find("MousePoint")->Position() - pellet->ItemGO()->Position()), firstGap);
    EXPECT_TRUE(FodderMgr::Instance().ItemViewList().empty());
    // The pellet is gone: the fish stays where it is.
    const eng::Vec3 at = fish->ItemGO()->Position();
    for (int i = 0; i < 20; ++i) Step({fish}, true);
    EXPECT_EQ(fish->ItemGO()->Position(), at);
}

TEST_F(Behaviour, AFedFishLeavesAPelletThatFliesAndOneOutOfReach) {
    eng::Random::Seed(7);
    const auto pellet = OnePellet();
    ASSERT_TRUE(pellet);
    // Out of reach: the fish stays where it is.
    const auto far = LooseFish(SmallPond(), pellet->ItemGO()->Position() + eng::Vec3(0, -3.6f, 0));
    far->Feeded();
    const eng::Vec3 farAt = far->ItemGO()->Position();
    for (int i = 0; i < 60; ++i) Step({far}, true);
    EXPECT_EQ(far->TargetFodder(), nullptr);
    EXPECT_EQ(far->ItemGO()->Position(), farAt);

    // Freshly thrown pellets are in the air at the first search.
    Send::SendMsg(SendType::ClearOneFodder, {pellet});
    Send::SendMsg(SendType::ScatterFodder, {1});
    const auto flying = FodderMgr::Instance().ItemViewList();
    const auto near = LooseFish(SmallPond(), flying[0]->ItemGO()->Position());
    near->Feeded();
    for (int i = 0; i < 31; ++i) Step({near}, true);  // 0.4 s of flight at the least; searched at 0.5 s
    if (const auto target = near->TargetFodder()) {
        EXPECT_EQ(target->State(), FodderState::Float);
    }
    for (const auto& p : flying)
        if (p->State() == FodderState::InSola) {
            EXPECT_NE(near->TargetFodder(), p);
        }
}

TEST_F(Behaviour, FeedingSplashesAreAlwaysInALevel1PondAndAboutOneInThreeAtLevel3) {
    // A level-3 pond made for the test, beside the farm, with the same kind of point.
    eng::Scene& scene = eng::Scene::Active();
    eng::SceneObject* go = scene.CreateObject("9-9-9-3");
    go->SetTag("fish1");
    go->SetPosition(eng::Vec3(100, 0, 100));
    eng::SceneObject* root = scene.CreateObject("PointRoot", go);
    scene.CreateObject("Point0", root)->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(5.6f, 6, 5.6f));
    scene.CreateObject("BorderRoot", go);
    scene.CreateObject("Canvas", go);
    const auto level3 = FishpondView::Create<FishpondItemView>(go, -1, -1, 99, 3);

    std::map<int, std::vector<float>> sprays;
    for (const auto& [level, pond] : {std::pair<int, std::shared_ptr<FishpondView>>{1, SmallPond()}, {3, level3}}) {
        eng::Random::Seed(9);
        const auto fish = LooseFish(pond, pond->ItemGO()->Position() + eng::Vec3(0, -1, 0));
        fish->Feeded();
        SprayCounter counter;
        for (int i = 0; i < 90 * 60; ++i) {
            // Fodder somewhere on the farm all the time, or the fish would not splash at all.
            if (i % 120 == 0) Send::SendMsg(SendType::ScatterFodder, {1});
            Step({fish}, true, &counter);
        }
        sprays[level] = counter.times;
    }
    // Level 1: every check splashes, so no gap is longer than the longest pause.
    ASSERT_GT(sprays[1].size(), 90u);
    for (std::size_t i = 1; i < sprays[1].size(); ++i) {
        EXPECT_LE(sprays[1][i] - sprays[1][i - 1], FEED_SPRAY_MAX + 1.5f * FRAME);
        EXPECT_GE(sprays[1][i] - sprays[1][i - 1], FEED_SPRAY_MIN - 1.5f * FRAME);
    }
    const double ratio = static_cast<double>(sprays[3].size()) / static_cast<double>(sprays[1].size());
    EXPECT_GT(ratio, 0.22);
    EXPECT_LT(ratio, 0.45);
}

TEST_F(Behaviour, WithNoFodderAFedFishNeitherChasesNorSplashesButStillJumpsAndGrows) {
    ASSERT_TRUE(FodderMgr::Instance().ItemViewList().empty());
    const auto fish = LooseFish(SmallPond(), eng::Vec3(-6, -1.5f, -18));
    fish->Feeded();
    for (int i = 0; i < 31; ++i) Step({fish});
    SprayCounter counter;
    const eng::Vec3 at = fish->ItemGO()->Position();
    bool jumped = false;
    for (int i = 0; i < 3 * 60; ++i) {
        Step({fish}, false, &counter);
        const eng::Vec3 now = fish->ItemGO()->Position();
        if (now.y > at.y + 0.01f) jumped = true;
        if (!jumped) {
            EXPECT_EQ(now, at) << "it swam towards something";
        }
    }
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(counter.times.empty());
    EXPECT_TRUE(fish->IsBest);
    EXPECT_EQ(fish->State, FishState::Swim);
    EXPECT_EQ(fish->ItemGO()->LocalScale(), eng::Vec3(GROWN_SCALE));
}

TEST_F(Behaviour, Fish2And3ShootUpTallFirstWhileFish1And4GrowEvenly) {
    const auto pond = SmallPond();
    for (const char* kind : {"fish1", "fish2", "fish3", "fish4"}) {
        SCOPED_TRACE(kind);
        eng::SceneObject* go = ObjectPool::Instance().Get(kind, pond->ItemGO(), false);
        go->SetPosition(eng::Vec3(-6, -1.5f, -18));
        auto fish = std::make_shared<FishItemView>(go);
        fish->SetFishpondView(pond, pond->PointItemList()[0]);
        fish->Feeded();
        // Wait for the growth to begin, then compare the axes a fifth of a second in.
        ASSERT_GT(RunUntil([&] { return go->LocalScale().z > 2.0f; }, 2.5f), 0);
        float widest = 0;
        for (int i = 0; i < 11; ++i) {
            engine.Step(FRAME);
            widest = std::max(widest, go->LocalScale().x);
        }
        const eng::Vec3 s = go->LocalScale();
        EXPECT_NEAR(s.z, GROWN_SCALE, 1e-3f);
        const bool tallFirst = std::string(kind) == "fish2" || std::string(kind) == "fish3";
        if (tallFirst)
            EXPECT_NEAR(s.y, GROWN_SCALE, 1e-3f);
        else
            EXPECT_GT(std::abs(s.y - GROWN_SCALE), 0.01f);
        EXPECT_GT(std::abs(s.x - GROWN_SCALE), 0.01f);
        for (int i = 0; i < 12; ++i) {
            engine.Step(FRAME);
            widest = std::max(widest, go->LocalScale().x);
        }
        EXPECT_EQ(go->LocalScale(), eng::Vec3(GROWN_SCALE));
        // The start-up component's curve overshoots before it settles.
        EXPECT_GT(widest, GROWN_SCALE + 0.1f);
    }
}

}  // namespace
