// Merges on the shipped farm: buying the second pond of the fish1 pair, the last pond of the
// fish3 block (a level-2 merge followed by the level-4 one), what the store holds at each
// moment, and what a restart shows afterwards.
#include "MergeFixture.h"

#include "core/asset/GameObjectPool.h"
#include "core/state/BattleMgr.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/SettingsStore.h"
#include "player/CameraMgr.h"

namespace {

using namespace mergetest;

// Records of a merge's two sources and its big pond, read together.
struct Records {
    int first, second, big;
    bool operator==(const Records&) const = default;
};

Records Read(const std::string& first, const std::string& second, const std::string& big) {
    return {Record(first), Record(second), Record(big)};
}

class MergeTest : public MergeGame {
protected:
    // Steps frame by frame until `until` and returns the game time since the mark at which
    // the records first changed from `before`; every frame they are either `before` or `after`.
    double WhenRecordsTurn(double until, const std::string& first, const std::string& second, const std::string& big,
                           Records before, Records after) {
        double turned = -1;
        while (Since() + 1e-6 < until) {
            RunTo(Since() + FRAME);
            const Records now = Read(first, second, big);
            if (turned < 0 && now == after) turned = Since();
            EXPECT_TRUE(now == (turned < 0 ? before : after))
                << "at " << Since() << " s: " << now.first << " " << now.second << " " << now.big;
        }
        return turned;
    }
    // Steps frame by frame until the pond is in `state`, at most until `until`; the game time
    // since the mark when it got there (-1: never). Until then it holds Pass.
    double WhenStateIs(const FishpondView& pond, FishpondState state, double until) {
        while (Since() + 1e-6 < until) {
            if (pond.State() == state) return Since();
            EXPECT_EQ(pond.State(), FishpondState::Pass) << "at " << Since() << " s";
            RunTo(Since() + FRAME);
        }
        return pond.State() == state ? Since() : -1;
    }
    // Fish of the pond's points, in point order.
    static std::vector<std::shared_ptr<FishItemView>> FishOf(const FishpondView& pond) {
        std::vector<std::shared_ptr<FishItemView>> all;
        for (const auto& point : pond.PointItemList())
            all.insert(all.end(), point->fishItemList.begin(), point->fishItemList.end());
        return all;
    }
    static std::vector<std::size_t> Counts(const FishpondView& pond) {
        std::vector<std::size_t> counts;
        for (const auto& point : pond.PointItemList()) counts.push_back(point->fishItemList.size());
        return counts;
    }
    // Every fish stands in its point's water, 1 inside the box's sides, and belongs to the pond.
    static void ExpectAtHome(const FishpondView& pond) {
        for (const auto& point : pond.PointItemList()) {
            const eng::Bounds box = point->GetBoxCollider()->Bounds();
            for (const auto& fish : point->fishItemList) {
                const eng::Vec3 at = fish->ItemGO()->Position();
                EXPECT_EQ(fish->ItemGO()->Parent(), pond.ItemGO());
                EXPECT_EQ(fish->GetFishpondView().get(), &pond);
                EXPECT_EQ(fish->GetPointInfo(), point);
                EXPECT_GE(at.x, box.Min().x + 1 - 1e-3f);
                EXPECT_LE(at.x, box.Max().x - 1 + 1e-3f);
                EXPECT_GE(at.z, box.Min().z + 1 - 1e-3f);
                EXPECT_LE(at.z, box.Max().z - 1 + 1e-3f);
            }
        }
    }
    static int ActiveEffects() {
        int n = 0;
        for (const auto& ref : GameObjectPool::Instance().cache["FX_LevelUp"])
            if (ref.Get() && ref.Get()->ActiveSelf()) ++n;
        return n;
    }
};

TEST_F(MergeTest, BuyingTheSecondFish1PondMergesThePairIntoTheLevel2Pond) {
    // Plot 1-1 is bought, so the marker of the second fish1 pond shows beside it.
    LocalSave::SetInt("Plane1-1", 1);
    LocalSave::SetInt(PlaneMgr::UNLOCK_PLANE_NUM, 1);
    StartGame();
    const auto west = Small(1, 0), east = Small(2, 0);
    const auto big = Big("Big-1-2-10_20");
    ASSERT_TRUE(west && east && big);
    ASSERT_TRUE(Mgr().goldItemViewArray[1][0]->ItemGO()->ActiveSelf());
    EXPECT_FLOAT_EQ(big->unlockFishpondCount, 1);  // 2-0, open from the start, announced itself
    EXPECT_FALSE(big->ItemGO()->ActiveSelf());
    const auto before = Layout();
    AddFish(*east, 0, 6);

    PayOff(1, 0);
    Mark();
    EXPECT_TRUE(west->IsUnLock());
    EXPECT_FLOAT_EQ(big->unlockFishpondCount, 2);
    EXPECT_EQ(big->State(), FishpondState::Pass);
    AddFish(*west, 0, 3);  // fry scattered into the new pond before the merge takes it
    const auto westFish = FishOf(*west), eastFish = FishOf(*east);

    // Nothing of the merge is stored before it begins; then the three records turn at once.
    const double turned = WhenRecordsTurn(0.5, "1-0-1-1", "2-0-1-1", "Big-1-2-10_20", {1, 1, 0}, {-1, -1, 1});
    EXPECT_NEAR(turned, 0.35, 1.5 * FRAME);
    // The fish are let go where they swam and the small ponds forget them.
    EXPECT_TRUE(FishOf(*west).empty());
    EXPECT_TRUE(FishOf(*east).empty());
    for (const auto* list : {&westFish, &eastFish})
        for (const auto& fish : *list) EXPECT_EQ(fish->ItemGO()->Parent(), nullptr);
    EXPECT_EQ(big->TransferFishList().size(), 9u);

    // The burst, 15 above the seam where the two ponds meet, turned to shoot upwards.
    const eng::Vec3 seam(-9, 0, -18);
    RunTo(0.65);
    ASSERT_GE(ActiveEffects(), 1);
    for (const auto& ref : GameObjectPool::Instance().cache["FX_LevelUp"]) {
        EXPECT_TRUE(Near(ref.Get()->Position(), seam + eng::Vec3(0, 15, 0)));
        EXPECT_NEAR(std::abs(glm::dot(ref.Get()->Rotation(), eng::QuatFromEuler(eng::Vec3(-90, 0, 0)))), 1, 1e-4);
    }

    // The small ponds slide into the seam and vanish in the frame the big one shows: never
    // a frame with neither, nor with both.
    while (Since() + 1e-6 < 0.72) {
        RunTo(Since() + FRAME);
        EXPECT_NE(west->ItemGO()->ActiveSelf(), big->ItemGO()->ActiveSelf()) << Since() << " s";
        EXPECT_EQ(west->ItemGO()->ActiveSelf(), east->ItemGO()->ActiveSelf()) << Since() << " s";
    }
    // The big one shows at half width along x, the line they lay on, and bounces out to its
    // full width.
    for (const auto& pond : {west, east}) {
        EXPECT_FALSE(pond->ItemGO()->ActiveSelf());
        EXPECT_TRUE(Near(pond->ItemGO()->Position(), seam));
    }
    ASSERT_TRUE(big->ItemGO()->ActiveSelf());
    const eng::Vec3 full = big->StartScale();
    EXPECT_LT(big->ItemGO()->LocalScale().x, 0.7f * full.x);
    EXPECT_GE(big->ItemGO()->LocalScale().x, 0.5f * full.x);
    EXPECT_FLOAT_EQ(big->ItemGO()->LocalScale().z, full.z);
    EXPECT_EQ(big->State(), FishpondState::Pass);
    // At 0.8 s it looks at its points: no fish yet, so it offers fry and shows its badge.
    EXPECT_NEAR(WhenStateIs(*big, FishpondState::Empty, 0.9), 0.8, 1.5 * FRAME);

    // 0.6 s after they were let go the fish join the big pond, the first point first.
    RunTo(0.9);
    EXPECT_EQ(Counts(*big), (std::vector<std::size_t>{0, 0}));
    RunTo(1.0);
    EXPECT_EQ(Counts(*big), (std::vector<std::size_t>{6, 3}));
    EXPECT_TRUE(big->TransferFishList().empty());
    ExpectAtHome(*big);
    for (const auto& fish : FishOf(*big)) EXPECT_FLOAT_EQ(fish->ToBigTime(), 0.75f);  // they grow slower here
    RunTo(1.25);
    EXPECT_TRUE(Near(big->ItemGO()->LocalScale(), full));

    // A restart shows exactly the merged layout: the pair hidden but bought, the big pond
    // shown at full size and ready for fry, and nothing merges again.
    auto merged = before;
    merged["1-0-1-1"] = {false, true};
    merged["2-0-1-1"] = {false, true};
    merged["Big-1-2-10_20"] = {true, true};
    EXPECT_EQ(Layout(), merged);
    Reload();
    EXPECT_EQ(Layout(), merged);
    RunTo(3.5);
    EXPECT_EQ(Layout(), merged);
    const auto again = Big("Big-1-2-10_20");
    EXPECT_EQ(again->State(), FishpondState::Empty);
    EXPECT_TRUE(Near(again->ItemGO()->LocalScale(), again->StartScale()));
    EXPECT_EQ(Read("1-0-1-1", "2-0-1-1", "Big-1-2-10_20"), (Records{-1, -1, 1}));
    EXPECT_EQ(ActiveEffects(), 0);
}

TEST_F(MergeTest, TheLastPondOfABlockMergesItsPairThenBothLevel2PondsIntoTheLevel4Pond) {
    // The fish3 block with its first pair merged long ago and three of its four ponds bought.
    LocalSave::SetInt("Fishpond5-1-3-1", -1);
    LocalSave::SetInt("Fishpond6-1-3-1", -1);
    LocalSave::SetInt("FishpondBig-3-2-51_61", 1);
    LocalSave::SetInt("Fishpond5-2-3-1", 1);
    StartGame();
    const auto south = Big("Big-3-2-51_61"), north = Big("Big-3-2-52_62"), block = Big("Big-3-4");
    ASSERT_TRUE(south && north && block);
    EXPECT_TRUE(south->ItemGO()->ActiveSelf());
    EXPECT_FLOAT_EQ(north->unlockFishpondCount, 1);
    EXPECT_FLOAT_EQ(block->unlockFishpondCount, 3);  // a pond merged away still counts as bought
    const auto before = Layout();
    AddFish(*south, 0, 6);
    AddFish(*south, 1, 2);
    AddFish(*Small(5, 2), 0, 4);

    PayOff(6, 2);
    Mark();
    EXPECT_FLOAT_EQ(north->unlockFishpondCount, 2);
    EXPECT_FLOAT_EQ(block->unlockFishpondCount, 4);
    EXPECT_EQ(north->State(), FishpondState::Pass);
    EXPECT_EQ(block->State(), FishpondState::Pass);

    // First the new pair merges into its level-2 pond, which grows along x.
    const double pairTurned =
        WhenRecordsTurn(0.5, "5-2-3-1", "6-2-3-1", "Big-3-2-52_62", {1, 1, 0}, {-1, -1, 1});
    EXPECT_NEAR(pairTurned, 0.35, 1.5 * FRAME);
    EXPECT_EQ(Record("Big-3-4"), 0);
    RunTo(0.72);
    ASSERT_TRUE(north->ItemGO()->ActiveSelf());
    EXPECT_LT(north->ItemGO()->LocalScale().x, 0.7f * north->StartScale().x);
    EXPECT_FLOAT_EQ(north->ItemGO()->LocalScale().z, north->StartScale().z);
    RunTo(1.0);
    EXPECT_EQ(Counts(*north), (std::vector<std::size_t>{4, 0}));

    // Then the two level-2 ponds merge into the level-4 pond, which grows along z.
    const double blockTurned =
        WhenRecordsTurn(1.1, "Big-3-2-51_61", "Big-3-2-52_62", "Big-3-4", {1, 1, 0}, {-1, -1, 1});
    EXPECT_NEAR(blockTurned, 1.05, 1.5 * FRAME);
    // It looks at its points 1.15 s after the purchase: none holds a fish yet, so it offers fry.
    EXPECT_NEAR(WhenStateIs(*block, FishpondState::Empty, 1.3), 1.15, 1.5 * FRAME);
    RunTo(1.42);
    const eng::Vec3 seam(15, 0, -9);
    for (const auto& pond : {south, north}) {
        EXPECT_FALSE(pond->ItemGO()->ActiveSelf());
        EXPECT_TRUE(Near(pond->ItemGO()->Position(), seam));
    }
    ASSERT_TRUE(block->ItemGO()->ActiveSelf());
    EXPECT_LT(block->ItemGO()->LocalScale().z, 0.7f * block->StartScale().z);
    EXPECT_FLOAT_EQ(block->ItemGO()->LocalScale().x, block->StartScale().x);

    // The fish of both level-2 ponds fill the first of its points (12 take it to the brim).
    RunTo(1.7);
    EXPECT_EQ(Counts(*block), (std::vector<std::size_t>{12, 0, 0, 0}));
    ExpectAtHome(*block);
    RunTo(2.0);
    EXPECT_EQ(block->State(), FishpondState::Empty);
    EXPECT_TRUE(Near(block->ItemGO()->LocalScale(), block->StartScale()));

    // A restart shows only the level-4 pond of the whole block.
    auto merged = before;
    for (const char* name : {"5-1-3-1", "6-1-3-1", "5-2-3-1", "6-2-3-1", "Big-3-2-51_61", "Big-3-2-52_62"})
        merged[name] = {false, true};
    merged["Big-3-4"] = {true, true};
    EXPECT_EQ(Layout(), merged);
    Reload();
    RunTo(3.0);
    EXPECT_EQ(Layout(), merged);
    EXPECT_EQ(ActiveEffects(), 0);
}

TEST_F(MergeTest, ARestartBeforeTheMergeBeganMergesAgainFromTheAnnouncements) {
    LocalSave::SetInt("Plane1-1", 1);
    LocalSave::SetInt(PlaneMgr::UNLOCK_PLANE_NUM, 1);
    StartGame();
    PayOff(1, 0);
    Mark();
    RunTo(0.2);
    EXPECT_EQ(Read("1-0-1-1", "2-0-1-1", "Big-1-2-10_20"), (Records{1, 1, 0}));

    // The level is built again from the store: both small ponds are bought and shown, so
    // their announcements complete the count and the merge runs as after the purchase.
    Reload();
    EXPECT_TRUE(Small(1, 0)->ItemGO()->ActiveSelf());
    EXPECT_FLOAT_EQ(Big("Big-1-2-10_20")->unlockFishpondCount, 2);
    const double turned = WhenRecordsTurn(0.5, "1-0-1-1", "2-0-1-1", "Big-1-2-10_20", {1, 1, 0}, {-1, -1, 1});
    EXPECT_NEAR(turned, 0.35, 1.5 * FRAME);
    RunTo(1.3);
    EXPECT_TRUE(Big("Big-1-2-10_20")->ItemGO()->ActiveSelf());
    EXPECT_FALSE(Small(1, 0)->ItemGO()->ActiveSelf());
    EXPECT_FALSE(Small(2, 0)->ItemGO()->ActiveSelf());
}

TEST_F(MergeTest, ALevelLoadWhileFishAreOnTheirWayHandsThemBackToThePool) {
    LocalSave::SetInt("Plane1-1", 1);
    LocalSave::SetInt(PlaneMgr::UNLOCK_PLANE_NUM, 1);
    StartGame();
    AddFish(*Small(2, 0), 0, 5);
    const auto travellers = FishOf(*Small(2, 0));
    std::vector<eng::ObjectRef> objects;
    for (const auto& fish : travellers) objects.push_back(fish->ItemGO()->Ref());
    PayOff(1, 0);
    Mark();
    RunTo(0.5);  // let go at 0.35 s, adopted at 0.95 s
    ASSERT_EQ(Big("Big-1-2-10_20")->TransferFishList().size(), 5u);
    EXPECT_EQ(LooseAtRoot("fish1(Clone)"), 5);

    Reload();
    for (const auto& fish : travellers) EXPECT_EQ(fish->ItemGO(), nullptr) << "released";
    for (const eng::ObjectRef& object : objects) {
        ASSERT_TRUE(object.Get());
        EXPECT_FALSE(object->ActiveSelf());
        EXPECT_EQ(object->Parent(), ObjectPool::Instance().PoolTrans());
    }
    EXPECT_EQ(LooseAtRoot("fish1(Clone)"), 0);
    RunTo(2.0);
    // The old merge's late steps find nothing to adopt; the new farm shows the stored merge.
    EXPECT_EQ(LooseAtRoot("fish1(Clone)"), 0);
    const auto big = Big("Big-1-2-10_20");
    EXPECT_TRUE(big->ItemGO()->ActiveSelf());
    EXPECT_TRUE(FishOf(*big).empty());
    for (const eng::ObjectRef& object : objects) EXPECT_FALSE(object->ActiveSelf());
    // The pool hands them out again as fry.
    eng::SceneObject* fry = ObjectPool::Instance().Get("fish1", false);
    EXPECT_TRUE(std::any_of(objects.begin(), objects.end(), [fry](const eng::ObjectRef& o) { return o.Get() == fry; }));
}

TEST_F(MergeTest, GrownFishTheMergeCannotPlaceGoBackToThePoolAsFry) {
    // Fish of the pair on their way into the big pond are handed back to the pool when a level
    // load takes the big pond, or when its points are full by the time they arrive. Grown or
    // growing, they go back at fry size with nothing left running on them, so the fry poured
    // from the pool afterwards are fry.
    const eng::Vec3 fry(2);  // a fish1 fry's size
    bool started = false;
    for (const bool reload : {true, false}) {
        SCOPED_TRACE(reload ? "a level load while they are on their way" : "no free point when they arrive");
        LocalSave::DeleteAll();
        LocalSave::SetInt("Plane1-1", 1);
        LocalSave::SetInt(PlaneMgr::UNLOCK_PLANE_NUM, 1);
        if (started) {
            Reload();
        } else {
            StartGame();
            started = true;
        }
        AddFish(*Small(2, 0), 0, 6);
        const auto travellers = FishOf(*Small(2, 0));
        ASSERT_EQ(travellers.size(), 6u);
        std::vector<eng::ObjectRef> objects;
        for (const auto& fish : travellers) objects.push_back(fish->ItemGO()->Ref());
        // Three grown to full size, three fed just before the purchase and growing on the way.
        for (std::size_t i = 0; i < 3; ++i) travellers[i]->Feeded();
        Mark();
        RunTo(3.0);
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(travellers[i]->IsBest);
            ASSERT_EQ(objects[i]->LocalScale(), eng::Vec3(5));
        }
        for (std::size_t i = 3; i < 6; ++i) travellers[i]->Feeded();

        PayOff(1, 0);
        Mark();
        RunTo(0.5);  // let go at 0.35 s, adopted at 0.95 s
        const auto big = Big("Big-1-2-10_20");
        ASSERT_EQ(big->TransferFishList().size(), 6u);
        if (reload) {
            Reload();
        } else {
            AddFish(*big, 0, 6);  // fry poured in first
            AddFish(*big, 1, 6);
            RunTo(1.1);
            EXPECT_TRUE(big->TransferFishList().empty());
        }
        for (const eng::ObjectRef& object : objects) {
            ASSERT_TRUE(object.Get());
            EXPECT_FALSE(object->ActiveSelf());
            EXPECT_EQ(object->Parent(), ObjectPool::Instance().PoolTrans());
            EXPECT_EQ(object->LocalScale(), fry);
        }
        // Nothing that ran on them goes on growing or moving them in the pool.
        std::vector<eng::Vec3> where;
        for (const eng::ObjectRef& object : objects) where.push_back(object->Position());
        RunTo(3.0);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ(objects[i]->LocalScale(), fry) << i;
            EXPECT_EQ(objects[i]->Position(), where[i]) << i;
        }
        // The pool hands them out again, and the fry poured now start at fry size.
        const auto& free = ObjectPool::Instance().poolDic["fish1(Clone)"];
        for (const eng::ObjectRef& object : objects)
            EXPECT_TRUE(std::any_of(free.begin(), free.end(), [&](const eng::ObjectRef& f) { return f.Get() == object.Get(); }));
        Reload();
        const auto shown = Big("Big-1-2-10_20");
        AddFish(*shown, 0, 6);
        AddFish(*shown, 1, 6);
        for (const auto& fish : FishOf(*shown)) EXPECT_EQ(fish->StartScale(), fry);
    }
}

TEST_F(MergeTest, TheCameraShowsThePairMergingThenFollowsTheFarmerAgain) {
    LocalSave::SetInt("Plane1-1", 1);
    LocalSave::SetInt(PlaneMgr::UNLOCK_PLANE_NUM, 1);
    StartGame();
    RunTo(1.0);  // the play screen has opened
    eng::SceneObject* camera = CameraMgr::Instance().ItemView()->ItemGO.Get();
    eng::SceneObject* farmer = CameraMgr::Instance().ItemView()->target.Get();
    eng::SceneObject* overview = eng::Scene::Active().Find("GameObjectPool/Env/CameraOverview");
    ASSERT_TRUE(camera && farmer && overview);
    ASSERT_EQ(BattleMgr::Instance().state, BattleState::Game);
    const eng::Vec3 behind = camera->Position() - farmer->Position();

    PayOff(1, 0);
    Mark();
    // From the purchase until the big pond stands at full size, and 1.5 s more, the camera
    // looks from the overview's angle at the new pond and the burst above it.
    const eng::Vec3 focus = Big("Big-1-2-10_20")->ItemGO()->Position() + eng::Vec3(0, 8, 0);
    const eng::Vec3 view = focus - overview->Rotation() * eng::Vec3(0, 0, 1) * CameraMgr::MERGE_VIEW_DISTANCE;
    for (double t : {0.6, 1.0, 1.5, 2.1, 2.6}) {
        RunTo(t);
        EXPECT_TRUE(Near(camera->Position(), view)) << t << " s";
        EXPECT_NEAR(std::abs(glm::dot(camera->Rotation(), overview->Rotation())), 1, 1e-5);
    }
    RunTo(3.3);
    EXPECT_TRUE(Near(camera->Position() - farmer->Position(), behind));
    EXPECT_FALSE(CameraMgr::Instance().ShowingMerge());
}

// Listens to the announcement a bought pond sends to its group, in the middle of its unlock.
struct AnnouncementWatch {
    std::vector<bool> inBatch;
    std::vector<int> pricesStored;
    AnnouncementWatch() { Send::RegisterMsg(SendType::TryUnlockBigFishpond, BroadcastCallBack(this, &AnnouncementWatch::On)); }
    ~AnnouncementWatch() {
        Send::UnregisterMsg(SendType::TryUnlockBigFishpond, BroadcastCallBack(this, &AnnouncementWatch::On));
    }
    void On(const Payload&) {
        inBatch.push_back(eng::SettingsStore::Main().InBatch());
        pricesStored.push_back(LocalSave::GetInt("GoldPlane1-0-1", -1));
    }
};

TEST_F(MergeTest, TheLastCoinAndTheUnlockItPaysForAreStoredInOneBatch) {
    LocalSave::SetInt("Plane1-1", 1);
    LocalSave::SetInt(PlaneMgr::UNLOCK_PLANE_NUM, 1);
    StartGame();
    AnnouncementWatch watch;
    PayOff(1, 0);
    // The paid-down price (0) was written inside the batch that also holds the pond's record
    // and the new unlock count, so a kill keeps all of them or asks the same price again.
    EXPECT_EQ(watch.inBatch, (std::vector<bool>{true}));
    EXPECT_EQ(watch.pricesStored, (std::vector<int>{0}));
    EXPECT_FALSE(eng::SettingsStore::Main().InBatch());
    EXPECT_EQ(Record("1-0-1-1"), 1);
    EXPECT_EQ(LocalSave::GetInt(PlaneMgr::UNLOCK_PLANE_NUM, 0), 2);
}

}  // namespace
