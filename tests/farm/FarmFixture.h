/*
 * Builds throwaway farms for tests in two ways. The first writes JSON templates into a temporary
 * folder, points the resource root at it and starts the game's own managers, so a level goes
 * through the real loading path. A test using it calls WriteLevel and then StartGame, because the
 * level is read from disk; Reload goes through the replay message and needs a started game. The
 * second way makes a single pond, fish and a message listener directly in the active scene,
 * without files.
 */
#pragma once
// A small farm written as templates into a temporary content folder, and the real level
// manager, grid, pool and store on a headless engine.
#include "app/Registration.h"
#include "core/asset/ObjectPool.h"
#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "core/state/LevelMgr.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/BagMgr.h"
#include "fish/FishItemView.h"
#include "platform/physics/BoxCollider.h"
#include "player/PlayerState.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace farmtest {

using nlohmann::json;

inline json Vec(float x, float y, float z) { return json::array({x, y, z}); }

// The name carries the grid cell, as in "2-1", and active decides whether the tile starts
// unlocked.
inline json Tile(const std::string& name, bool active, json scale = Vec(1, 1, 1)) {
    return {{"name", name}, {"active", active}, {"layer", "Ground"}, {"scale", scale}, {"components", json::array()}};
}

// The tag says what the marker unlocks ("Plane" or "Fishpond"). The price is passed as a string
// because it exists only as the text of the "money" child; there is no separate number to keep in
// step with it.
inline json Marker(const std::string& name, const std::string& tag, const std::string& price) {
    return {{"name", name},
            {"tag", tag},
            {"layer", "GoldPlane"},
            {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})},
            {"children",
             json::array({{{"name", "money"}, {"components", json::array({{{"type", "Text3D"}, {"text", price}}})}},
                          {{"name", "GoldPoint"}}})}};
}

// A pond with `points` fishing points 4 wide and 6 deep, side by side along x.
inline json Pond(const std::string& name, const std::string& kind, bool active, int points = 1,
                 json position = Vec(0, 0, 0)) {
    // Each point is 4 wide and placed 4 further along x, so neighbours touch without overlapping:
    // point 0 covers -2 to 2 and point 1 covers 2 to 6. At y = -3 and 6 high, they reach from -6
    // up to 0.
    json pointList = json::array();
    for (int i = 0; i < points; ++i)
        pointList.push_back({{"name", "Point" + std::to_string(i)},
                             {"layer", "FishPoint"},
                             {"position", Vec(4.0f * i, -3, 0)},
                             {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(4, 6, 4)}}})}});
    return {{"name", name},
            {"tag", kind},
            {"layer", "Fishpond"},
            {"active", active},
            {"position", position},
            {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(8, 2, 8)}}})},
            {"children", json::array({{{"name", "PointRoot"}, {"children", pointList}},
                                      {{"name", "BorderRoot"}},
                                      {{"name", "Canvas"}, {"scale", Vec(0, 0, 0)}}})}};
}

// The three root names separate tiles, markers and ponds, so each argument must hold only objects
// of its own kind.
inline json Level(json tiles, json markers, json ponds) {
    json children = json::array({{{"name", "PlaneRoot"}, {"children", tiles}},
                                 {{"name", "GoldPlaneRoot"}, {"children", markers}},
                                 {{"name", "FishpondRoot"}, {"children", ponds}}});
    // These are bare named objects, without components or a position of their own.
    for (const char* anchor :
         {"PlayerBirthPos", "BoatOutPoint", "BoatInPoint", "ShopHousePoint", "Shop1GoldPoint", "Shop2GoldPoint"})
        children.push_back({{"name", anchor}});
    children.push_back({{"name", "OtherRoot"}, {"children", json::array({{{"name", "Henhouse"}}})}});
    return {{"name", "Level1"}, {"children", children}};
}

class FarmTest : public ::testing::Test {
protected:
    // The order matters: the files are written first, then the resource root is set, and only then
    // can the layer table be loaded from it.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run in parallel processes out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("fishfarm-farm-" + std::to_string(::getpid()) + "-" + info->name());
        // Clears what a broken-off run with the same process id may have left; a folder that
        // doesn't exist is no error here.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "Prefab");
        // The real layer table is used, so names such as "Ground" and "FishPoint" in the templates
        // mean the same as in the game.
        std::filesystem::copy_file(FISHFARM_SOURCE_DIR "/content/layers.tsv", dir / "layers.tsv");
        Write("Prefab/Env.json", {{"name", "Env"}});
        for (const char* kind : {"fish1", "fish2", "fish3", "fish4"})
            Write(std::string("Prefab/") + kind + ".json",
                  {{"name", kind}, {"layer", "Fish"}, {"children", json::array({{{"name", "MousePoint"}}})}});
        for (const char* fx : {"FX_LevelUp", "FX_Spray", "FX_Spray 1", "FX_Spray 2"})
            Write(std::string("Prefab/") + fx + ".json", {{"name", fx}});
        Write("Prefab/Fodder.json", {{"name", "Fodder"}});
        eng::Resources::SetRoot(dir);
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
    }
    // Runs while the engine member is still alive, since the fixture's members are destroyed after
    // it.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be read straight after.
    void Write(const std::string& file, const json& content) { std::ofstream(dir / file) << content.dump(2); }
    // Only writes the file. A level that is already running doesn't change until it is built
    // again.
    void WriteLevel(const json& tiles, const json& markers, const json& ponds) {
        Write("Prefab/Level1.json", Level(tiles, markers, ponds));
    }

    // The start-up order of the game's managers that the farm needs.
    void StartGame() {
        PlaneMgr::Instance().Init();
        LevelMgr::Instance().Init();
        ObjectPool::Instance().Init();
        BagMgr::Instance().Refresh();
        engine.Step(1.0f / 60);
    }
    // A replay: the level content is built again from the template and the store.
    void Reload() {
        Send::SendMsg(SendType::Replay, {});
        engine.Step(1.0f / 60);
    }
    void Run(float seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame, so 0.3 s gives 18 frames even if
        // the product comes out slightly below 18. Less than half a frame runs nothing.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) engine.Step(1.0f / 60);
    }

    PlaneMgr& Mgr() { return PlaneMgr::Instance(); }
    // Gives null when the level has no content or the path isn't found. It needs the level manager
    // to have a current level, so call it after StartGame.
    eng::SceneObject* LevelObject(const std::string& path) {
        eng::SceneObject* root = LevelMgr::Instance().CurLevelInfo()->ItemGO();
        return root ? root->Find(path) : nullptr;
    }

    std::filesystem::path dir;
    eng::Engine engine;
};

}  // namespace farmtest

namespace farmtest {

// A pond made in code: `points` fishing points 4 wide and 6 deep, a border and a badge.
inline std::shared_ptr<FishpondItemView> MakePond(const std::string& kind, int level, int points,
                                                  eng::Vec3 position = eng::Vec3(0)) {
    // Needs a live engine, since everything is created in the active scene.
    eng::Scene& scene = eng::Scene::Active();
    // The name repeats the cell, code and level passed to Create below; change them together.
    eng::SceneObject* go = scene.CreateObject("5-5-1-" + std::to_string(level));
    go->SetTag(kind);
    go->SetPosition(position);
    eng::SceneObject* root = scene.CreateObject("PointRoot", go);
    for (int i = 0; i < points; ++i) {
        eng::SceneObject* point = scene.CreateObject("Point" + std::to_string(i), root);
        point->SetLocalPosition(eng::Vec3(4.0f * i, -3, 0));
        // Unlike the points from the template, these have no layer and no trigger flag, and the
        // pond itself has no collider.
        point->AddComponent<eng::BoxCollider>()->SetSize(eng::Vec3(4, 6, 4));
    }
    scene.CreateObject("BorderRoot", go);
    scene.CreateObject("Canvas", go)->SetLocalScale(eng::Vec3(0));
    // The view is created last, when the children it belongs with are all in place.
    return FishpondView::Create<FishpondItemView>(go, 5, 5, 1, level);
}

// A fish object as the pool hands it out, with its mouth.
inline eng::SceneObject* FishObject(const std::string& kind = "fish1") {
    eng::SceneObject* go = eng::Scene::Active().CreateObject(kind + "(Clone)");
    eng::Scene::Active().CreateObject("MousePoint", go);
    return go;
}

// Adds n fish to the point, each in the given state and grown or not. They are settled: the
// dive a new fry starts is stopped, so nothing but the test changes their state.
inline void Fill(PointInfo& point, int n, FishState state, bool best) {
    for (int i = 0; i < n; ++i) {
        const std::size_t before = point.fishItemList.size();
        // The fish are always "fish1" objects, whatever the kind of the pond.
        point.AddFish(FishObject());
        // A point that takes no more fish ends the loop, so the point can hold fewer than n new
        // fish afterwards. Without this check, back() would be an older fish and its state would
        // be overwritten.
        if (point.fishItemList.size() == before) return;
        FishItemView& fish = *point.fishItemList.back();
        eng::Tweens::Kill(fish.ItemGO());
        fish.State = state;
        fish.IsBest = best;
    }
}

// Collects the player states the farm asks for.
struct PlayerStateListener {
    std::vector<PlayerState> states;
    // The bus gets this object's address, so the listener must stay where it is until its
    // destructor unregisters the same object and method.
    PlayerStateListener() { Send::RegisterMsg(SendType::ChangePlayerState, BroadcastCallBack(this, &PlayerStateListener::On)); }
    ~PlayerStateListener() {
        Send::UnregisterMsg(SendType::ChangePlayerState, BroadcastCallBack(this, &PlayerStateListener::On));
    }
    // States are kept in the order they arrive, repeats included.
    void On(const Payload& payload) { states.push_back(At(payload, 0).AsEnum<PlayerState>()); }
};

}  // namespace farmtest
