// The boxes on the farmer's back: the crates of the character template, the pop-in of a new
// box, the squash of each landing and its guard, the box fish fly into, and the copies that
// leave for the shop house or a boat slot.
#include "BagFixture.h"

#include "core/asset/ObjectPool.h"
#include "core/state/LevelMgr.h"
#include "platform/base/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace bagtest {
namespace {

constexpr float NEAR = 0.02f;

void ExpectNear(eng::Vec3 got, eng::Vec3 want, float tolerance, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

std::vector<eng::ObjectRef> PooledBoxes() { return ObjectPool::Instance().poolDic["box(Clone)"]; }
bool InPool(eng::SceneObject* copy) {
    const auto pooled = PooledBoxes();
    return std::any_of(pooled.begin(), pooled.end(), [copy](const eng::ObjectRef& r) { return r.Get() == copy; });
}

// The lowest and highest world height a crate's drawn parts reach (unit meshes, turned about y only).
std::pair<float, float> HeightRange(const eng::SceneObject& box) {
    float low = 1e9f, high = -1e9f;
    for (const eng::MeshRenderer* part : box.GetComponentsInChildren<eng::MeshRenderer>(true)) {
        const eng::SceneObject& go = part->GameObject();
        low = std::min(low, go.Position().y - 0.5f * go.LossyScale().y);
        high = std::max(high, go.Position().y + 0.5f * go.LossyScale().y);
    }
    return {low, high};
}

TEST_F(BagGame, TheBagTakesTheTenCratesOfTheBackBottomFirstAndTheyStackFlush) {
    const auto& boxes = Mgr().ItemViewList();
    ASSERT_EQ(boxes.size(), static_cast<std::size_t>(BagData::MAX_COUNT));
    float lastTop = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const BagItemView& box = *boxes[i];
        eng::SceneObject* go = box.ItemGO.Get();
        ASSERT_TRUE(go);
        EXPECT_EQ(go->Name(), "Box" + std::to_string(i));
        EXPECT_EQ(box.startScale, go->LocalScale());
        ASSERT_TRUE(box.FishPoint) << i;
        EXPECT_EQ(box.FishPoint->Parent(), go);
        // Fish land on the crate's top, which the next crate sits on: no overlap, no gap.
        const auto [low, high] = HeightRange(*go);
        EXPECT_NEAR(box.FishPoint->Position().y, high, 0.01f) << i;
        if (i > 0) {
            EXPECT_NEAR(low, lastTop, 0.01f) << i;
        }
        lastTop = high;
    }
}

TEST_F(BagGame, TheFirstFishOfABoxMakesItPopInFromNothing) {
    EXPECT_EQ(Mgr().GetCurBox(), Box(0));  // with no box in use fish fly to the bottom one
    Land("fish1(Clone)");
    BagItemView& box = *Box(0);
    eng::SceneObject* go = box.ItemGO.Get();
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_EQ(go->LocalScale().y, 0.0f);  // the squash leaves y alone
    Run(0.15f);
    EXPECT_GT(go->LocalScale().y, 0.3f * box.startScale.y);
    EXPECT_LT(go->LocalScale().y, box.startScale.y);
    Run(0.2f);
    ExpectNear(go->LocalScale(), box.startScale, 1e-4f, "grown to its authored scale");
    EXPECT_EQ(Mgr().GetCurBox(), Box(0));
}

TEST_F(BagGame, ALandingSquashesTheBoxAndASquashAskedForDuringItsFirstStepIsDropped) {
    Land("fish2(Clone)");
    Run(0.5f);
    BagItemView& box = *Box(0);
    eng::SceneObject* go = box.ItemGO.Get();
    const eng::Vec3 s = box.startScale;
    const float a = BagItemView::DITHERING_AMPLITUDE;

    Land("fish2(Clone)");
    const eng::TweenHandle first = box.scaleTW;
    EXPECT_TRUE(first.IsActive());
    Frames(3);
    Land("fish2(Clone)");  // mid first step: counted, not squashed again
    EXPECT_TRUE(box.scaleTW == first);
    EXPECT_EQ(Bag().CurBoxFishNum(), 3);
    // z dips while x bulges, then they swap; y never moves.
    eng::Vec3 low(1e9f), high(-1e9f);
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        low = glm::min(low, go->LocalScale());
        high = glm::max(high, go->LocalScale());
    }
    EXPECT_FALSE(box.scaleTW.IsActive()) << "0.117 s: the first step is over";
    EXPECT_NEAR(low.z, s.z - a, NEAR);
    EXPECT_NEAR(high.x, s.x + a, NEAR);
    low = eng::Vec3(1e9f), high = eng::Vec3(-1e9f);
    for (int frame = 0; frame < 8; ++frame) {
        Frames(1);
        low = glm::min(low, go->LocalScale());
        high = glm::max(high, go->LocalScale());
    }
    EXPECT_NEAR(high.z, s.z + a, NEAR);
    EXPECT_NEAR(low.x, s.x - a, NEAR);
    EXPECT_EQ(low.y, s.y);
    EXPECT_EQ(high.y, s.y);

    // After the first step a new squash starts while the old one still settles.
    Land("fish2(Clone)");
    EXPECT_TRUE(box.scaleTW.IsActive());
    EXPECT_FALSE(box.scaleTW == first);
    Run(0.5f);
    ExpectNear(go->LocalScale(), s, 1e-4f, "settled");
}

TEST_F(BagGame, ElevenQuickFishSquashTheBottomBoxForTenThenTheSecondPopsInAndSquashes) {
    for (int i = 0; i < 10; ++i) {
        Land("fish3(Clone)");
        EXPECT_EQ(Mgr().GetCurBox(), Box(0)) << i;
        EXPECT_TRUE(Box(0)->scaleTW.IsActive()) << i;  // squashing, from this fish or one just before
        EXPECT_FALSE(Box(1)->ItemGO->ActiveSelf()) << i;
        Frames(2);
    }
    Land("fish3(Clone)");
    EXPECT_EQ(Mgr().GetCurBox(), Box(1));
    EXPECT_TRUE(Box(1)->ItemGO->ActiveSelf());
    EXPECT_TRUE(Box(1)->scaleTW.IsActive());
    EXPECT_EQ(Box(1)->ItemGO->LocalScale().y, 0.0f);  // popping in
    Run(0.5f);
    for (int i : {0, 1}) ExpectNear(Box(i)->ItemGO->LocalScale(), Box(i)->startScale, 1e-4f, "box " + std::to_string(i));
}

TEST_F(BagGame, ALeavingBoxIsHiddenInTheSameStepItsCopyIsPlacedOverIt) {
    Land("fish1(Clone)", 25);
    Run(0.5f);
    BagItemView& box = *Box(2);
    eng::SceneObject* go = box.ItemGO.Get();
    PlayerMgr::Instance().ItemView()->ItemGO->SetEulerAngles(eng::Vec3(0, 35, 0));  // not axis-aligned
    Journal leaving(SendType::ClearOneBag);

    eng::SceneObject* copy = box.CreateOtherBox();
    ASSERT_TRUE(copy);
    EXPECT_FALSE(go->ActiveSelf());
    ASSERT_EQ(leaving.Count(), 1u);
    EXPECT_EQ(At(leaving.payloads[0], 0).AsView<BagItemView>(), Box(2));
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    ExpectNear(copy->Position(), go->Position(), 1e-4f, "position");
    ExpectNear(copy->LossyScale(), go->LossyScale(), 1e-4f, "size");
    EXPECT_GT(std::abs(glm::dot(copy->Rotation(), go->Rotation())), 0.9999f);
    EXPECT_TRUE(copy->Find(BagItemView::FISH_POINT));  // a crate like the one on the back
    // The bag's counts are the sale's business; only the box on the back is hidden.
    EXPECT_EQ(Bag().BoxIndex(), 3);
    EXPECT_TRUE(Box(1)->ItemGO->ActiveSelf());
}

TEST_F(BagGame, ACopyFliesIntoTheShopHouseShakesItAndGoesBackToThePool) {
    Land("fish1(Clone)", 30);
    Run(0.5f);
    eng::SceneObject* house = LevelMgr::Instance().CurLevelInfo()->ShopHousePoint();
    ASSERT_TRUE(house);
    const eng::Vec3 h = house->Position();
    Journal shakes(SendType::ShakeShop);

    Box(2)->FlyToHouse();
    EXPECT_FALSE(Box(2)->ItemGO->ActiveSelf());
    const auto pooled = PooledBoxes();
    eng::SceneObject* copy = nullptr;
    for (const auto& root : eng::Scene::Active().Roots())
        if (root->Name() == "box(Clone)" && root->ActiveSelf()) copy = root.get();
    ASSERT_TRUE(copy) << "the copy flies from the scene root";
    float nearestApproach = 1e9f;
    for (int frame = 0; frame < 29; ++frame) {
        Frames(1);
        nearestApproach = std::min(nearestApproach, glm::length(copy->Position() - (h - eng::Vec3(0, 0, 5))));
    }
    EXPECT_EQ(shakes.Count(), 0u);
    Frames(2);  // 0.517 s
    EXPECT_EQ(shakes.Count(), 1u);
    EXPECT_LT(nearestApproach, 0.5f) << "it comes in from 5 in front of the house";
    ExpectNear(copy->Position(), h, 1e-3f, "it ends in the house");
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(InPool(copy));

    // The next copy is the same object: sales all afternoon keep one crate per box in flight.
    for (int sale = 0; sale < 5; ++sale) {
        Box(1)->ItemGO->SetActive(true);
        Box(1)->FlyToHouse();
        EXPECT_TRUE(copy->ActiveSelf()) << sale;
        EXPECT_FALSE(InPool(copy)) << sale;
        Run(0.6f);
        EXPECT_TRUE(InPool(copy)) << sale;
    }
    EXPECT_EQ(PooledBoxes().size(), 1u);
    EXPECT_EQ(shakes.Count(), 6u);
}

TEST_F(BagGame, ACopyArcsOntoABoatSlotSquashesThereAndThenRidesWithIt) {
    Land("fish3(Clone)", 15);
    Run(0.5f);
    eng::SceneObject* slot = eng::Scene::Active().CreateObject("Slot");
    slot->SetPositionAndRotation(eng::Vec3(20, 1, -30), eng::QuatFromEuler(eng::Vec3(0, 90, 0)));
    const float flyHight = 4;
    const eng::Vec3 p = Box(1)->ItemGO->Position();
    const eng::Vec3 q = slot->Position();

    Box(1)->FlyToTarget(slot, flyHight);
    EXPECT_FALSE(Box(1)->ItemGO->ActiveSelf());
    eng::SceneObject* copy = nullptr;
    for (const auto& root : eng::Scene::Active().Roots())
        if (root->Name() == "box(Clone)" && root->ActiveSelf()) copy = root.get();
    ASSERT_TRUE(copy);
    const eng::Vec3 s = copy->LocalScale();
    float highest = -1e9f;
    for (int frame = 0; frame < 31; ++frame) {
        Frames(1);
        highest = std::max(highest, copy->Position().y);
    }
    // Through the top of the arc above the midpoint, onto the slot, turned like it.
    EXPECT_NEAR(highest, (p.y + q.y) / 2 + flyHight, 0.15f);
    ExpectNear(copy->Position(), q, 1e-3f, "on the slot");
    EXPECT_GT(std::abs(glm::dot(copy->Rotation(), slot->Rotation())), 0.9999f);
    EXPECT_EQ(copy->Parent(), nullptr) << "not yet: it squashes first";

    // The landing squash: taller along z, flatter along y, and back, 0.2 s in all.
    float tallest = 0, flattest = 1e9f;
    for (int frame = 0; frame < 13; ++frame) {
        Frames(1);
        tallest = std::max(tallest, copy->LocalScale().z);
        flattest = std::min(flattest, copy->LocalScale().y);
        EXPECT_FALSE(Box(1)->scaleTW.IsActive()) << "the copy's squash is not the box's";
    }
    EXPECT_NEAR(tallest, s.z + BagItemView::COPY_LANDING_AMPLITUDE, NEAR);
    EXPECT_NEAR(flattest, s.y - BagItemView::COPY_LANDING_AMPLITUDE, NEAR);
    EXPECT_EQ(copy->Parent(), slot);
    ExpectNear(copy->LossyScale(), s, 1e-4f, "back to its size");
    slot->SetPosition(q + eng::Vec3(0, 0, 10));  // the boat sails
    ExpectNear(copy->Position(), q + eng::Vec3(0, 0, 10), 1e-3f, "riding with the slot");

    // The boat unloads: the copy goes back to the pool and serves the next sale, placed anew.
    BagItemView::RecycleBox(copy);
    EXPECT_FALSE(copy->ActiveSelf());
    EXPECT_TRUE(InPool(copy));
    EXPECT_EQ(Box(0)->CreateOtherBox(), copy);
    EXPECT_EQ(copy->Parent(), nullptr);
    ExpectNear(copy->Position(), Box(0)->ItemGO->Position(), 1e-4f, "over the next box");
}

TEST_F(BagGame, ABoxThatFlewAwayPopsInAndSquashesAgainWhenItIsFilledAgain) {
    Land("fish3(Clone)", 10);
    Run(0.5f);
    eng::SceneObject* slot = eng::Scene::Active().CreateObject("Slot");
    slot->SetPosition(eng::Vec3(10, 0, -20));
    Box(0)->FlyToTarget(slot, 2);
    Run(0.2f);  // mid-flight
    Bag().ClearBox(0, {"fish3", "fish4"});
    EXPECT_FALSE(Box(0)->ItemGO->ActiveSelf());

    Land("fish4(Clone)");
    EXPECT_TRUE(Box(0)->ItemGO->ActiveSelf());
    EXPECT_TRUE(Box(0)->scaleTW.IsActive());
    Run(0.5f);
    ExpectNear(Box(0)->ItemGO->LocalScale(), Box(0)->startScale, 1e-4f, "settled at its own scale");
    EXPECT_EQ(Bag().Fish4Num(), 1);
    EXPECT_EQ(Bag().BoxIndex(), 1);
}

TEST_F(BagGame, ACopyWhoseBoxIsGoneIsNotMadeAndAFlightWithoutASlotIsRefused) {
    eng::LogCapture log;
    Land("fish1(Clone)", 3);
    Box(0)->FlyToTarget(nullptr, 2);
    EXPECT_TRUE(log.Contains("no slot"));
    EXPECT_TRUE(Box(0)->ItemGO->ActiveSelf()) << "nothing left the back";

    const std::shared_ptr<BagItemView> box = Box(0);
    Send::SendMsg(SendType::DestroyPlayer, {});
    Frames(1);
    EXPECT_EQ(box->CreateOtherBox(), nullptr);
    box->BoxShake();
    box->Show();
    Frames(1);
    EXPECT_TRUE(PooledBoxes().empty());
}

}  // namespace
}  // namespace bagtest
