// A big fishpond merges exactly two sources. A level that names another number (or ponds that
// do not exist) is an authoring error reported at the level load, and such a pond never
// merges; a merge that finds fewer than two sources shown when it begins merges nothing.
#include "../farm/FarmFixture.h"

#include "core/asset/LocalAssetMgr.h"
#include "platform/base/Log.h"

using namespace farmtest;

namespace {

struct BadSources {
    const char* what;
    json ponds;          // the farm's ponds; every small one bought and shown
    const char* big;     // the big pond expected to report
    const char* report;  // what it reports (empty: a sound pond that merges)
    const char* source = "1-1-1-1";  // a pond it would take over, which stays shown
};

json Small(const std::string& name, const char* kind = "fish1") { return Pond(name, kind, true); }

}  // namespace

TEST_F(FarmTest, ABigPondWithoutExactlyTwoSourcesIsReportedAtTheLoadAndNeverMerges) {
    const std::vector<BadSources> cases{
        {"two listed ponds (sound)", json::array({Small("1-1-1-1"), Small("2-1-1-1"), Pond("Big-1-2-11_21", "fish1", false, 2)}),
         "Big-1-2-11_21", ""},
        {"a list of one at level 1", json::array({Small("1-1-1-1"), Pond("Big-1-1-11", "fish1", false, 2)}), "Big-1-1-11",
         "a big fishpond merges exactly two small ponds, and its needFishpond list names 1"},
        {"a list of three at level 3",
         json::array({Small("1-1-1-1"), Small("2-1-1-1"), Small("3-1-1-1"), Pond("Big-1-3-11_21_31", "fish1", false, 2)}),
         "Big-1-3-11_21_31", "a big fishpond merges exactly two small ponds, and its needFishpond list names 3"},
        {"an entry naming no pond", json::array({Small("1-1-1-1"), Pond("Big-1-1-11_41", "fish1", false, 2)}),
         "Big-1-1-11_41", "needFishpond entry \"41\" names no small fishpond of group 1"},
        {"an entry that is no cell", json::array({Small("1-1-1-1"), Pond("Big-1-1-11_x1", "fish1", false, 2)}),
         "Big-1-1-11_x1", "needFishpond entry \"x1\" names no small fishpond of group 1"},
        {"an entry of another group", json::array({Small("1-1-1-1"), Small("2-1-2-1", "fish2"), Pond("Big-1-1-11_21", "fish1", false, 2)}),
         "Big-1-1-11_21", "needFishpond entry \"21\" names no small fishpond of group 1"},
        {"no list and one other big pond",
         json::array({Small("1-1-1-1"), Small("2-1-1-1"), Pond("Big-1-2-11_21", "fish1", false, 2), Pond("Big-1-2", "fish1", false, 2)}),
         "Big-1-2", "a big fishpond without a needFishpond list merges the two other big ponds of group 1, and the group has 1",
         "Big-1-2-11_21"},
        {"no list and three other big ponds",
         json::array({Small("1-1-1-1"), Small("2-1-1-1"), Small("1-2-1-1"), Small("2-2-1-1"), Small("1-3-1-1"), Small("2-3-1-1"),
                      Pond("Big-1-2-11_21", "fish1", false, 2), Pond("Big-1-2-12_22", "fish1", false, 2),
                      Pond("Big-1-2-13_23", "fish1", false, 2), Pond("Big-1-6", "fish1", false, 4)}),
         "Big-1-6", "a big fishpond without a needFishpond list merges the two other big ponds of group 1, and the group has 3",
         "Big-1-2-11_21"},
    };
    for (const BadSources& c : cases) {
        SCOPED_TRACE(c.what);
        LocalSave::DeleteAll();
        WriteLevel(json::array({Tile("0-0", true)}), json::array(), c.ponds);
        eng::LogCapture log;
        if (LevelMgr::Instance().CurLevelInfo()) {
            LevelMgr::Instance().levelPrefabDic[1] = LocalAssetMgr::Instance().Load_Prefab("Level1");
            Reload();
        } else {
            StartGame();
        }
        std::shared_ptr<BigFishpondItemView> big;
        for (const auto& pond : Mgr().bigFishpondItemList)
            if (pond->ItemGO()->Name() == c.big) big = pond;
        ASSERT_TRUE(big);
        const std::string where = "Level authoring error at GameObjectPool/Env/Level1/FishpondRoot/" + std::string(c.big) + ": ";
        Run(2.5f);
        if (*c.report == 0) {
            EXPECT_TRUE(big->CanMerge());
            EXPECT_FALSE(log.Contains("Level authoring error"));
            EXPECT_EQ(LocalSave::GetInt(std::string("Fishpond") + c.big, 0), 1);
            continue;
        }
        const std::size_t at = log.IndexOf(where + c.report);
        ASSERT_NE(at, eng::LogCapture::npos) << "no report starting " << where;
        EXPECT_EQ(log.Lines()[at].level, eng::LogLevel::Error);
        EXPECT_NE(log.Lines()[at].text.find("; it never merges"), std::string::npos);
        // Every source was bought and announced, yet nothing merged and nothing was stored.
        EXPECT_FALSE(big->CanMerge());
        EXPECT_FALSE(big->IsUnLock());
        EXPECT_FALSE(big->ItemGO()->ActiveSelf());
        EXPECT_EQ(big->State(), FishpondState::Pass);
        EXPECT_EQ(LocalSave::GetInt(std::string("Fishpond") + c.big, 0), 0);
        eng::SceneObject* source = LevelObject(std::string("FishpondRoot/") + c.source);
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->ActiveSelf());
        EXPECT_EQ(LocalSave::GetInt(std::string("Fishpond") + c.source, 0), 1);
    }
}

TEST_F(FarmTest, ALevel4PondThatFindsOnlyOneOfItsPondsShownMergesNothing) {
    // The second pair's record says 2-2 is merged away while its big pond never showed (a
    // store from elsewhere): that pair cannot merge, so the level-4 pond finds one source.
    LocalSave::SetInt("Fishpond2-2-1-1", -1);
    WriteLevel(json::array({Tile("0-0", true)}), json::array(),
               json::array({Small("1-1-1-1"), Small("2-1-1-1"), Small("1-2-1-1"), Pond("2-2-1-1", "fish1", false),
                            Pond("Big-1-2-11_21", "fish1", false, 2), Pond("Big-1-2-12_22", "fish1", false, 2),
                            Pond("Big-1-4", "fish1", false, 4)}));
    eng::LogCapture log;
    StartGame();
    const auto whole = Mgr().bigFishpondItemList[2];
    EXPECT_FLOAT_EQ(whole->unlockFishpondCount, 4);
    Run(2.5f);
    EXPECT_TRUE(log.Contains("Fishpond GameObjectPool/Env/Level1/FishpondRoot/Big-1-4 finds 1 ponds to merge instead of two"));
    EXPECT_FALSE(log.Contains("Level authoring error"));
    // The first pair merged as it should; the level-4 pond and its one source are untouched.
    EXPECT_EQ(LocalSave::GetInt("FishpondBig-1-2-11_21", 0), 1);
    EXPECT_TRUE(Mgr().bigFishpondItemList[0]->ItemGO()->ActiveSelf());
    EXPECT_EQ(LocalSave::GetInt("FishpondBig-1-4", 0), 0);
    EXPECT_FALSE(whole->IsUnLock());
    EXPECT_FALSE(whole->ItemGO()->ActiveSelf());
    EXPECT_EQ(whole->State(), FishpondState::Pass);
}
