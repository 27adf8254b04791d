#pragma once
// The shipped game started in-process on a headless engine (its store in memory), with the
// records and views of its ponds at hand and a clock of game time since a chosen moment.
#include "app/Registration.h"
#include "app/StartScene.h"
#include "core/asset/ObjectPool.h"
#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/FishItemView.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mergetest {

constexpr float FRAME = 1.0f / 60;

// The stored "Fishpond" record of a pond: 1 shown, -1 merged away, 0 none.
inline int Record(const std::string& pondName) { return LocalSave::GetInt("Fishpond" + pondName, 0); }

// The error lines a capture holds, so a failure shows them.
inline std::vector<std::string> Errors(const eng::LogCapture& log) {
    std::vector<std::string> errors;
    for (const eng::LogLine& line : log.Lines())
        if (line.level == eng::LogLevel::Error) errors.push_back(line.text);
    return errors;
}

inline bool Near(eng::Vec3 a, eng::Vec3 b, float tolerance = 1e-3f) { return glm::length(a - b) < tolerance; }

class MergeGame : public ::testing::Test {
protected:
    void StartGame() {
        eng::Screen::SetSize(1080, 1920);
        eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
        ASSERT_TRUE(eng::Resources::LoadLayerTable());
        RegisterAllComponents();
        ASSERT_TRUE(BuildStartScene("Scene/Main"));
        engine.Step(FRAME);
    }
    // A replay: the level is built again from its template and the store. It reports no
    // error, and every big pond stands as its record says: bought (1) or merged on (-1), it
    // counts as unlocked and holds Empty (no fish survive a restart), and only a bought one
    // shows, at full size; one not yet merged (0) is hidden and holds Pass.
    void Reload() {
        eng::LogCapture log;
        Send::SendMsg(SendType::Replay, {});
        Mark();
        engine.Step(FRAME);
        EXPECT_EQ(Errors(log), std::vector<std::string>{}) << "reloading";
        for (const auto& pond : Mgr().bigFishpondItemList) {
            const std::string name = pond->ItemGO()->Name();
            const bool bought = Record(name) == 1;
            EXPECT_EQ(pond->IsUnLock(), Record(name) != 0) << name;
            EXPECT_EQ(pond->ItemGO()->ActiveSelf(), bought) << name;
            EXPECT_EQ(pond->State(), pond->IsUnLock() ? FishpondState::Empty : FishpondState::Pass) << name;
            if (bought) {
                EXPECT_TRUE(Near(pond->ItemGO()->LocalScale(), pond->StartScale())) << name;
            }
        }
    }

    PlaneMgr& Mgr() { return PlaneMgr::Instance(); }
    std::shared_ptr<FishpondItemView> Small(int x, int y) { return Mgr().fishpondItemViewArray[x][y]; }
    std::shared_ptr<BigFishpondItemView> Big(const std::string& name) {
        for (const auto& pond : Mgr().bigFishpondItemList)
            if (pond->ItemGO() && pond->ItemGO()->Name() == name) return pond;
        ADD_FAILURE() << "no big fishpond " << name;
        return nullptr;
    }
    // Pays the rest of the price of the marker in cell (x, y) in one go, as the character's
    // last coin does.
    void PayOff(int x, int y) {
        const auto marker = Mgr().goldItemViewArray[x][y];
        ASSERT_TRUE(marker && marker->RemainingPrice());
        Send::SendMsg(SendType::UnLockPlane, {marker->ItemGO(), *marker->RemainingPrice()});
    }
    // n fry of the pond's kind from the pool into a point, as scattering puts them there, that
    // have finished their dive (a dive still running would carry a fish on to where it was
    // scattered, whichever pond it has joined since).
    static void AddFish(FishpondView& pond, std::size_t point, int n) {
        PointInfo& target = *pond.PointItemList().at(point);
        for (int i = 0; i < n; ++i) {
            target.AddFish(ObjectPool::Instance().Get(pond.ItemGO()->Tag(), pond.ItemGO(), false));
            eng::Tweens::Kill(target.fishItemList.back()->ItemGO(), true);
        }
    }

    // Game time is measured from here.
    void Mark() { mark = eng::Time::TimeSinceStart(); }
    double Since() const { return eng::Time::TimeSinceStart() - mark; }
    // Steps frames until `seconds` of game time have passed since the mark.
    void RunTo(double seconds) {
        while (Since() + 1e-6 < seconds) engine.Step(FRAME);
    }

    // Every pond of the farm by name: (shown, bought).
    std::map<std::string, std::pair<bool, bool>> Layout() {
        std::map<std::string, std::pair<bool, bool>> layout;
        const auto add = [&layout](const FishpondView& pond) {
            layout[pond.ItemGO()->Name()] = {pond.ItemGO()->ActiveSelf(), pond.IsUnLock()};
        };
        for (const auto& column : Mgr().fishpondItemViewArray)
            for (const auto& pond : column)
                if (pond) add(*pond);
        for (const auto& pond : Mgr().bigFishpondItemList) add(*pond);
        return layout;
    }

    // Objects of a pooled kind that are active right under the scene root, adopted by nothing.
    static int LooseAtRoot(const std::string& cloneName) {
        int n = 0;
        for (const auto& object : eng::Scene::Active().Roots())
            if (object->Name() == cloneName && object->ActiveSelf()) ++n;
        return n;
    }

    eng::Engine engine;
    double mark = 0;
};

}  // namespace mergetest
