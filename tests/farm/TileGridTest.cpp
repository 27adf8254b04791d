// The tile grid: restoring tiles from the store, lookups of fishponds, the message routes
// and what a level author's naming mistakes do.
#include "FarmFixture.h"

#include "platform/base/Log.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerMgr.h"

using namespace farmtest;

namespace {
int Stored(const std::string& key) { return LocalSave::GetInt(key, 0); }
bool Near(eng::Vec3 a, eng::Vec3 b) { return glm::length(a - b) < 1e-4f; }
}  // namespace

TEST_F(FarmTest, TilesRestoreFromTheirRecordsAndRecordFirstSight) {
    WriteLevel(json::array({Tile("0-0", true), Tile("1-0", false), Tile("2-0", false, Vec(2, 1, 2)), Tile("3-0", true)}),
               json::array(), json::array());
    LocalSave::SetInt("Plane2-0", 1);
    LocalSave::SetInt("Plane3-0", -1);
    StartGame();

    struct Row {
        int x;
        bool unlocked;
        bool active;
        int stored;
    } rows[] = {
        {0, true, true, 1},    // no record, shown in the level: unlocked and recorded
        {1, false, false, -1}, // no record, hidden in the level: locked and recorded
        {2, true, true, 1},    // stored unlocked: shown although the level hides it
        {3, false, true, -1},  // stored locked: keeps the level's own flag
    };
    for (const Row& row : rows) {
        const auto& tile = Mgr().itemViewArray[row.x][0];
        ASSERT_NE(tile, nullptr) << row.x;
        EXPECT_EQ(tile->IsUnLock(), row.unlocked) << row.x;
        EXPECT_EQ(tile->ItemGO()->ActiveSelf(), row.active) << row.x;
        EXPECT_EQ(Stored("Plane" + std::to_string(row.x) + "-0"), row.stored) << row.x;
        EXPECT_NE(tile->ItemGO()->GetComponent<eng::BoxCollider>(), nullptr) << row.x;
        EXPECT_EQ(tile->Coord()[0], row.x);
    }
    EXPECT_TRUE(Near(Mgr().itemViewArray[2][0]->ItemGO()->LocalScale(), eng::Vec3(2, 1, 2)));
}

TEST_F(FarmTest, ATileBoughtJustBeforeARestartComesBackAtFullScale) {
    WriteLevel(json::array({Tile("0-0", true), Tile("1-0", false, Vec(1.5f, 1, 1.5f))}), json::array(), json::array());
    StartGame();
    Mgr().UnLockPlane(1, 0);
    Run(0.1f);  // the pop-up is still running
    EXPECT_LT(Mgr().itemViewArray[1][0]->ItemGO()->LocalScale().x, 1.4f);

    Reload();
    const auto& tile = Mgr().itemViewArray[1][0];
    EXPECT_TRUE(tile->IsUnLock());
    EXPECT_TRUE(tile->ItemGO()->ActiveSelf());
    EXPECT_TRUE(Near(tile->ItemGO()->LocalScale(), eng::Vec3(1.5f, 1, 1.5f)));
    Run(1.0f);  // no tween of the old tile reaches the new one
    EXPECT_TRUE(Near(tile->ItemGO()->LocalScale(), eng::Vec3(1.5f, 1, 1.5f)));
}

TEST_F(FarmTest, UnlockingATilePopsItUpCountsAndReportsOnce) {
    WriteLevel(json::array({Tile("0-0", true), Tile("1-0", false)}), json::array(), json::array());
    LocalSave::SetInt("UnlockPlaneNum", 4);
    StartGame();
    ASSERT_EQ(Mgr().UnlockPlaneNum(), 4);
    eng::LogCapture log;

    Mgr().UnLockPlane(1, 0);
    eng::SceneObject* go = Mgr().itemViewArray[1][0]->ItemGO();
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_TRUE(Near(go->LocalScale(), eng::Vec3(0)));
    EXPECT_EQ(Stored("Plane1-0"), 1);
    EXPECT_EQ(Mgr().UnlockPlaneNum(), 5);
    EXPECT_EQ(Stored("UnlockPlaneNum"), 5);
    EXPECT_TRUE(log.Contains("UnlockCount5"));
    Run(0.6f);
    EXPECT_TRUE(Near(go->LocalScale(), eng::Vec3(1)));

    // A second unlock of the same tile, and of one that was unlocked from the start, change nothing.
    Mgr().UnLockPlane(1, 0);
    Mgr().UnLockPlane(0, 0);
    EXPECT_EQ(Mgr().UnlockPlaneNum(), 5);
    EXPECT_EQ(log.IndexOf("UnlockCount6"), eng::LogCapture::npos);
    EXPECT_TRUE(Near(go->LocalScale(), eng::Vec3(1)));
}

TEST_F(FarmTest, FishpondsAreFoundByObjectButBigOnesNeverByCoordinates) {
    WriteLevel(json::array({Tile("0-0", true)}), json::array(),
               json::array({Pond("2-3-1-1", "fish1", true), Pond("2-4-1-1", "fish1", false), Pond("4-4-2-1", "fish3", true),
                            Pond("Big-1-2-23_24", "fish1", false), Pond("Big-2-4", "fish3", false),
                            Pond("Big-1-4", "fish1", false)}));
    StartGame();
    ASSERT_EQ(Mgr().bigFishpondItemList.size(), 3u);
    const auto& bigA = Mgr().bigFishpondItemList[0];
    const auto& bigB = Mgr().bigFishpondItemList[1];

    EXPECT_EQ(Mgr().GetFishpondView(LevelObject("FishpondRoot/2-3-1-1")), Mgr().fishpondItemViewArray[2][3]);
    EXPECT_EQ(Mgr().GetFishpondView(LevelObject("FishpondRoot/Big-2-4")), bigB);
    EXPECT_EQ(Mgr().GetFishpondView(LevelObject("PlaneRoot/0-0")), nullptr);
    EXPECT_EQ(Mgr().GetFishpondView(2, 4), Mgr().fishpondItemViewArray[2][4]);
    EXPECT_EQ(bigA->Coord()[0], -1);
    EXPECT_EQ(bigA->Coord()[1], -1);
    EXPECT_EQ(Mgr().GetFishpondView(-1, -1), nullptr);
    for (int x = -1; x < 8; ++x)
        for (int y = -1; y < 8; ++y) {
            const auto found = Mgr().GetFishpondView(x, y);
            EXPECT_TRUE(!found || std::dynamic_pointer_cast<FishpondItemView>(found)) << x << "-" << y;
        }

    EXPECT_EQ(bigA->Code(), 1);
    EXPECT_EQ(bigA->Level(), 2);
    ASSERT_TRUE(bigA->NeedFishpond().has_value());
    EXPECT_EQ(*bigA->NeedFishpond(), (std::vector<std::string>{"23", "24"}));
    EXPECT_FALSE(bigB->NeedFishpond().has_value());  // three fields: no list
    EXPECT_EQ(bigB->Level(), 4);

    const auto group = Mgr().GetGroupAllView(1);
    ASSERT_EQ(group.size(), 4u);  // small ones in grid order, then big ones in list order
    EXPECT_EQ(group[0], Mgr().fishpondItemViewArray[2][3]);
    EXPECT_EQ(group[1], Mgr().fishpondItemViewArray[2][4]);
    EXPECT_EQ(group[2], bigA);
    EXPECT_EQ(group[3], Mgr().bigFishpondItemList[2]);
    EXPECT_EQ(Mgr().GetGroupFishpondItemView(2).size(), 1u);
    EXPECT_EQ(Mgr().GetBigFishpondItemView(1), bigA);
    EXPECT_EQ(Mgr().GetBigFishpondItemView(9), nullptr);
    // A locked big fishpond offers nothing.
    EXPECT_EQ(bigA->State(), FishpondState::Pass);
}

TEST_F(FarmTest, NamesThatDoNotParseAreReportedWithTheirPathAndSkipped) {
    WriteLevel(json::array({Tile("a-1", true), Tile("3", true), Tile("9-1", true), Tile("1-1", true), Tile("1-1", false),
                            Tile("2-+2", true), Tile("4-4", true)}),
               json::array({Marker("1-2", "Plane", "5"), Marker("4-5-x", "Plane", "5"), Marker("4-3-0", "Plane", "8")}),
               json::array({Pond("1-2-x-1", "fish1", true), Pond("Big-x-2", "fish1", true), Pond("6-6-1", "fish1", true),
                            Pond("6-5-1-1", "fish1", true)}));
    eng::LogCapture log;
    StartGame();

    for (const char* path : {"Level1/PlaneRoot/a-1", "Level1/PlaneRoot/3", "Level1/PlaneRoot/9-1",
                             "Level1/PlaneRoot/2-+2", "Level1/GoldPlaneRoot/1-2", "Level1/GoldPlaneRoot/4-5-x",
                             "Level1/FishpondRoot/1-2-x-1", "Level1/FishpondRoot/Big-x-2",
                             "Level1/FishpondRoot/6-6-1"}) {
        const std::size_t at = log.IndexOf(std::string("/") + path + ":");
        ASSERT_NE(at, eng::LogCapture::npos) << path;
        EXPECT_EQ(log.Lines()[at].level, eng::LogLevel::Error);
    }
    EXPECT_TRUE(log.Contains("\"a-1\" must read x-y, but field 0 \"a\" is not a decimal integer"));
    EXPECT_TRUE(log.Contains("\"3\" must read x-y, but field 1 is missing"));
    EXPECT_TRUE(log.Contains("cell 9-1 is outside the 7 by 7 grid"));
    EXPECT_TRUE(log.Contains("cell 1-1 already holds GameObjectPool/Env/Level1/PlaneRoot/1-1"));

    // The sound objects are built; the first of two in one cell keeps it.
    ASSERT_NE(Mgr().itemViewArray[1][1], nullptr);
    EXPECT_TRUE(Mgr().itemViewArray[1][1]->IsUnLock());
    EXPECT_NE(Mgr().itemViewArray[4][4], nullptr);
    EXPECT_NE(Mgr().goldItemViewArray[4][3], nullptr);
    EXPECT_NE(Mgr().fishpondItemViewArray[6][5], nullptr);
    EXPECT_TRUE(Mgr().bigFishpondItemList.empty());
    int tiles = 0;
    for (const auto& column : Mgr().itemViewArray)
        for (const auto& tile : column) tiles += tile ? 1 : 0;
    EXPECT_EQ(tiles, 2);
}

TEST_F(FarmTest, FishMessagesReachThePondOnlyWhileTheCharacterStandsOnAPoint) {
    WriteLevel(json::array({Tile("0-0", true)}), json::array(), json::array({Pond("2-3-1-1", "fish2", true, 2)}));
    StartGame();
    PlayerStateListener listener;
    const std::shared_ptr<FishpondView> pond = Mgr().fishpondItemViewArray[2][3];
    const std::shared_ptr<PointInfo> point = pond->PointItemList()[1];

    Send::SendMsg(SendType::AddFish, {pond});  // no character at all
    auto player = std::make_shared<PlayerItemView>();
    player->waterTimer = 3;
    PlayerMgr::Instance().itemView = player;
    Send::SendMsg(SendType::AddFish, {pond});  // a character, but on no point
    Run(0.5f);
    EXPECT_TRUE(point->fishItemList.empty());
    EXPECT_FLOAT_EQ(player->waterTimer, 3);

    player->targetPointInfo = point;
    Send::SendMsg(SendType::AddFish, {pond});
    ASSERT_EQ(point->fishItemList.size(), 1u);  // the first fry comes at once
    EXPECT_FLOAT_EQ(player->waterTimer, 0);
    eng::SceneObject* fry = point->fishItemList[0]->ItemGO();
    EXPECT_EQ(fry->Name(), "fish2(Clone)");
    EXPECT_EQ(fry->Parent(), pond->ItemGO());
    EXPECT_TRUE(pond->PointItemList()[0]->fishItemList.empty());
    Run(1.3f);
    EXPECT_EQ(point->fishItemList.size(), 6u);
    // The other point still waits for fry, so the character is not sent back yet.
    EXPECT_TRUE(listener.states.empty());

    Send::SendMsg(SendType::CatchFish, {std::shared_ptr<FishpondView>()});  // no pond: ignored
    Send::SendMsg(SendType::ChangeFishpondState, {pond, FishpondState::BigFish});
    EXPECT_EQ(pond->State(), FishpondState::BigFish);
}

TEST_F(FarmTest, AGroupHidesItsBordersForASecondAndAHalf) {
    WriteLevel(json::array({Tile("0-0", true)}), json::array(),
               json::array({Pond("2-3-1-1", "fish1", true), Pond("4-4-2-1", "fish2", true), Pond("Big-1-2", "fish1", false)}));
    StartGame();
    eng::SceneObject* groupBorder = Mgr().fishpondItemViewArray[2][3]->BorderRoot();
    eng::SceneObject* bigBorder = Mgr().bigFishpondItemList[0]->BorderRoot();
    eng::SceneObject* otherBorder = Mgr().fishpondItemViewArray[4][4]->BorderRoot();

    Send::SendMsg(SendType::ShowGroupCollider, {false, 1});
    EXPECT_FALSE(groupBorder->ActiveSelf());
    EXPECT_FALSE(bigBorder->ActiveSelf());
    EXPECT_TRUE(otherBorder->ActiveSelf());
    Run(1.4f);
    EXPECT_FALSE(groupBorder->ActiveSelf());
    Run(0.2f);
    EXPECT_TRUE(groupBorder->ActiveSelf());
    EXPECT_TRUE(bigBorder->ActiveSelf());
}

TEST_F(FarmTest, BigFishpondsCountTheBoughtPondsTheyWaitFor) {
    WriteLevel(json::array({Tile("0-0", true)}), json::array(),
               json::array({Pond("2-3-1-1", "fish1", true), Pond("2-4-1-1", "fish1", false), Pond("3-3-1-1", "fish1", true),
                            Pond("Big-1-2-23_24", "fish1", false), Pond("Big-1-4", "fish1", false)}));
    StartGame();
    const auto& listed = Mgr().bigFishpondItemList[0];
    const auto& whole = Mgr().bigFishpondItemList[1];
    // On the level load every pond bought earlier announces itself again.
    EXPECT_FLOAT_EQ(listed->unlockFishpondCount, 1);  // 3-3 is not on its list
    EXPECT_FLOAT_EQ(whole->unlockFishpondCount, 2);

    Mgr().UnLockFishpond(2, 4);
    EXPECT_FLOAT_EQ(listed->unlockFishpondCount, 2);
    EXPECT_FLOAT_EQ(whole->unlockFishpondCount, 3);

    Reload();
    EXPECT_FLOAT_EQ(Mgr().bigFishpondItemList[0]->unlockFishpondCount, 2);
    EXPECT_FLOAT_EQ(Mgr().bigFishpondItemList[1]->unlockFishpondCount, 3);
}

TEST_F(FarmTest, TilesAndMarkersSkippedForTheirNamesAreHidden) {
    // Authored shown, but the farm does not know them: walking on them or paying into them
    // would lead nowhere, so they leave the picture along with their error line.
    WriteLevel(json::array({Tile("a-1", true), Tile("1-1", true), Tile("1-1", true), Tile("9-1", true), Tile("1-0", false)}),
               json::array({Marker("1-2", "Plane", "5"), Marker("2-1-x", "Plane", "5"), Marker("1-0-0", "Plane", "8"),
                            Marker("1-0-0", "Plane", "8")}),
               json::array());
    StartGame();
    std::vector<eng::SceneObject*> tiles, markers;
    for (const auto& child : LevelObject("PlaneRoot")->Children()) tiles.push_back(child.get());
    for (const auto& child : LevelObject("GoldPlaneRoot")->Children()) markers.push_back(child.get());
    ASSERT_EQ(tiles.size(), 5u);
    ASSERT_EQ(markers.size(), 4u);
    EXPECT_FALSE(tiles[0]->ActiveSelf());  // a-1
    EXPECT_TRUE(tiles[1]->ActiveSelf());   // 1-1, the first in its cell
    EXPECT_FALSE(tiles[2]->ActiveSelf());  // 1-1 again
    EXPECT_FALSE(tiles[3]->ActiveSelf());  // 9-1, off the grid
    EXPECT_FALSE(markers[0]->ActiveSelf());  // 1-2, without its need
    EXPECT_FALSE(markers[1]->ActiveSelf());  // 2-1-x
    // The sound marker of locked tile 1-0 shows beside the open tile 1-1; its twin does not.
    EXPECT_EQ(Mgr().goldItemViewArray[1][0]->ItemGO(), markers[2]);
    EXPECT_TRUE(markers[2]->ActiveSelf());
    EXPECT_FALSE(markers[3]->ActiveSelf());
}
