#pragma once
// The shipped game started in-process on a headless engine, with helpers that land fish in
// the bag the way a fish's flight does (FishIntoBox on the bus) and read the boxes on the
// farmer's back and the stored bag.
#include "app/Registration.h"
#include "app/StartScene.h"
#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "fish/BagMgr.h"
#include "platform/content/Resources.h"
#include "platform/input/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "player/PlayerMgr.h"
#include "tests/support/BusJournal.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace bagtest {

constexpr float FRAME = 1.0f / 60;

using test_support::Journal;

// What the store holds for the bag: Fish1..Fish4, BoxIndex, CurBoxFish.
inline std::array<int, 6> StoredBag() {
    return {LocalSave::GetInt(BagData::FISH1, -1), LocalSave::GetInt(BagData::FISH2, -1),
            LocalSave::GetInt(BagData::FISH3, -1), LocalSave::GetInt(BagData::FISH4, -1),
            LocalSave::GetInt(BagData::BOX_INDEX, -1), LocalSave::GetInt(BagData::CUR_BOX_FISH, -1)};
}

// The game's start-up in this process: content, components, the start scene, one frame.
inline bool StartShippedGame(eng::Engine& engine) {
    eng::Screen::SetSize(1080, 1920);
    eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content");
    if (!eng::Resources::LoadLayerTable()) return false;
    RegisterAllComponents();
    if (!BuildStartScene("Scene/Main")) return false;
    engine.Step(FRAME);
    return PlayerMgr::Instance().ItemView() != nullptr;
}

// Fish landing as a flight reports them.
inline void Land(const std::string& fishObjectName, int count = 1) {
    for (int i = 0; i < count; ++i) Send::SendMsg(SendType::FishIntoBox, {fishObjectName});
}

// Which boxes on the farmer's back are shown, bottom first.
inline std::vector<bool> ShownBoxes() {
    std::vector<bool> shown;
    for (const auto& box : BagMgr::Instance().ItemViewList()) shown.push_back(box->ItemGO->ActiveSelf());
    return shown;
}
// The first n boxes shown, the rest hidden.
inline std::vector<bool> FirstShown(int n) {
    std::vector<bool> shown(BagData::MAX_COUNT, false);
    for (int i = 0; i < n; ++i) shown[static_cast<std::size_t>(i)] = true;
    return shown;
}

class BagGame : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StartShippedGame(engine)); }

    BagMgr& Mgr() { return BagMgr::Instance(); }
    BagData& Bag() { return *BagMgr::Instance().FishBagData(); }
    std::shared_ptr<BagItemView> Box(int i) { return BagMgr::Instance().BoxAt(i); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(FRAME);
    }
    void Run(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    eng::Engine engine;
};

}  // namespace bagtest
