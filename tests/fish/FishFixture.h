#pragma once
// The shipped game started in-process on a headless engine (the real level, templates, HUD and
// character), with the farmer placed at a pond's rim, and small helpers to watch fish, pellets
// and the object pool frame by frame.
#include "app/Registration.h"
#include "app/StartScene.h"
#include "core/asset/ObjectPool.h"
#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "farm/FodderMgr.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/FishItemView.h"
#include "platform/content/Resources.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "player/PlayerMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fishtest {

constexpr float FRAME = 1.0f / 60;

// A fish's figures as the game is designed, written out here: a wrong constant in the code
// then fails the tests instead of moving them along with it.
constexpr float DIVE_SECONDS = 1.7f;           // a fry's dive from the bucket into its point
constexpr float RISE_SECONDS = 2.0f;           // its rise after the dive
constexpr float COMPANION_DIVE_SECONDS = 3.2f;  // the companion fry's longer dive
constexpr float WANDER_PAUSE = 2.0f;           // at least this long between two wander targets
constexpr float SWIM_SPEED = 1.0f;             // the fastest a fish swims, units a second
constexpr float FEED_SPRAY_MIN = 0.5f;         // bounds of the pause between feeding sprays
constexpr float FEED_SPRAY_MAX = 1.0f;
constexpr float JUMP_SECONDS = 0.9f;           // each half of the growth jump
constexpr float JUMP_UNITS = 8.0f;             // how high the growth jump goes
constexpr float GROWN_SCALE = 5.0f;            // a grown fish's scale on every axis
constexpr float CATCH_GAP = 0.15f;             // between two fish caught at one point
constexpr float FLY_SECONDS = 0.7f;            // a caught fish's flight into the box
constexpr float LANDED_WITHIN = 0.5f;          // this close to the box a flying fish has landed
constexpr float SAFETY_LANDING = 0.8f;         // seconds after the catch a fish lands at the latest
constexpr float LIFT_PER_BOX = 0.8f;           // the arc's top rises this much for each box carried
constexpr float SHRINK_AT = 0.5f;              // seconds into the flight the fish shrinks (0.2 s)
constexpr float LANDING_SIZE = 1.2f;           // to this many times its fry size
constexpr float TURN_STEP = 0.3f;              // the flight turns near progress 0, 0.3, 0.6, 0.9
constexpr float TURN_WINDOW = 0.1f;            // within this of each
constexpr float COMPANION_SIZE = 5.0f;         // flight companions start full grown
constexpr float COMPANION_SPREAD_UNITS = 5.0f;  // up to this far from the fish on each axis
constexpr float COMPANION_HEAD_START_LOW = 0.05f;  // and this far ahead on the curve
constexpr float COMPANION_HEAD_START_HIGH = 0.15f;

// Pond 2-0 (bought at a fresh start) fills the cell south of floor tile 2-1: x -9..-3,
// z -21..-15. Standing here, turned a little off south, the farmer reaches into its point.
const eng::Vec3 AT_POND{-4.5f, 0, -14.5f};
constexpr float AT_POND_YAW = 150;

// The small ponds merged into Big-1-2-10_20 (level 2, fish1) and into Big-3-4 (level 4, fish3).
inline const std::map<std::string, int> LEVEL_2_BOUGHT{
    {"Fishpond1-0-1-1", -1}, {"Fishpond2-0-1-1", -1}, {"FishpondBig-1-2-10_20", 1}};
inline const std::map<std::string, int> LEVEL_4_BOUGHT{{"Fishpond5-1-3-1", -1},       {"Fishpond6-1-3-1", -1},
                                                       {"Fishpond5-2-3-1", -1},       {"Fishpond6-2-3-1", -1},
                                                       {"FishpondBig-3-2-51_61", -1}, {"FishpondBig-3-2-52_62", -1},
                                                       {"FishpondBig-3-4", 1}};

// Records every message of one type, in order.
struct Journal {
    SendType type;
    std::vector<Payload> payloads;
    std::function<void(const Payload&)> onMessage;

    explicit Journal(SendType watched) : type(watched) { Send::RegisterMsg(type, BroadcastCallBack(this, &Journal::On)); }
    ~Journal() { Send::UnregisterMsg(type, BroadcastCallBack(this, &Journal::On)); }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void On(const Payload& payload) {
        payloads.push_back(payload);
        if (onMessage) onMessage(payload);
    }
    std::size_t Count() const { return payloads.size(); }
};

// What the pool keeps for reuse under one name is sound: every entry is alive, hidden and
// filed once, so no object can be handed to two owners.
inline ::testing::AssertionResult FreeListIsSound(const std::string& cloneName) {
    const auto& pool = ObjectPool::Instance().poolDic;
    const auto it = pool.find(cloneName);
    if (it == pool.end()) return ::testing::AssertionSuccess();
    std::set<const eng::SceneObject*> seen;
    for (const eng::ObjectRef& ref : it->second) {
        const eng::SceneObject* go = ref.Get();
        if (!go) return ::testing::AssertionFailure() << cloneName << ": a destroyed object is filed for reuse";
        if (go->ActiveSelf()) return ::testing::AssertionFailure() << cloneName << ": a shown object is filed for reuse";
        if (!seen.insert(go).second) return ::testing::AssertionFailure() << cloneName << ": an object is filed twice";
    }
    return ::testing::AssertionSuccess();
}

class ShippedGame : public ::testing::Test {
protected:
    // Starts the shipped game with these stored values (before the level loads).
    void StartGame(const std::map<std::string, int>& stored = {}) {
        eng::Screen::SetSize(1080, 1920);
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
        for (const auto& [key, value] : stored) LocalSave::SetInt(key, value);
        ASSERT_TRUE(BuildStartScene("Scene/Main"));
        engine.Step(FRAME);
        Run(1);  // the HUD's opening animation ends
        ASSERT_TRUE(View());
    }

    PlayerItemView* View() const { return PlayerMgr::Instance().ItemView(); }
    eng::SceneObject* Go() const { return View() ? View()->ItemGO.Get() : nullptr; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
    // Steps frame by frame until `done` holds or `seconds` have passed; the seconds it took,
    // or -1 when it never held.
    float RunUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 1; i <= frames; ++i) {
            engine.Step(FRAME);
            if (done()) return static_cast<float>(i) * FRAME;
        }
        return -1;
    }

    // Puts the farmer at a world point, facing the yaw given, and lets physics see it.
    void Place(eng::Vec3 at, float yaw) {
        Go()->SetPositionAndRotation(at, eng::QuatFromEuler(eng::Vec3(0, yaw, 0)));
        Frames(3);
    }
    void Ask(PlayerState state) { Send::SendMsg(SendType::ChangePlayerState, {state}); }

    std::shared_ptr<FishpondView> SmallPond() const { return PlaneMgr::Instance().fishpondItemViewArray[2][0]; }
    std::shared_ptr<BigFishpondItemView> BigPond(const std::string& name) const {
        for (const auto& pond : PlaneMgr::Instance().bigFishpondItemList)
            if (pond->ItemGO() && pond->ItemGO()->Name() == name) return pond;
        return nullptr;
    }
    static std::vector<std::shared_ptr<FishItemView>> FishOf(const FishpondView& pond) {
        std::vector<std::shared_ptr<FishItemView>> all;
        for (const auto& point : pond.PointItemList())
            all.insert(all.end(), point->fishItemList.begin(), point->fishItemList.end());
        return all;
    }
    // Pond 2-0's point filled, fed and grown the way the pond does it, the farmer at its rim.
    std::shared_ptr<PointInfo> GrowSmallPond() {
        Place(AT_POND, AT_POND_YAW);
        const auto pond = SmallPond();
        const auto point = pond->PointItemList()[0];
        Scatter(*pond, point);
        Run(4.0f);
        pond->FeedFish(point);
        Run(3.0f);
        for (const auto& fish : point->fishItemList) EXPECT_TRUE(fish->IsBest);
        EXPECT_EQ(pond->State(), FishpondState::BigFish);
        return point;
    }
    // Objects of that name in the scene, shown or not.
    static std::size_t ObjectsNamed(const std::string& name) {
        std::size_t n = 0;
        eng::Scene::Active().ForEachObject([&](eng::SceneObject& o) { n += o.Name() == name ? 1 : 0; }, true);
        return n;
    }
    // Fills the point with fry the way the pond does, without the character's scatter.
    static void Scatter(FishpondView& pond, const std::shared_ptr<PointInfo>& point) {
        while (!point->IsMaxFish()) {
            const std::size_t before = point->fishItemList.size();
            point->AddFish(ObjectPool::Instance().Get(pond.ItemGO()->Tag(), pond.ItemGO(), false));
            if (point->fishItemList.size() == before) return;
        }
    }

    eng::Engine engine;
};

}  // namespace fishtest
