// The stack of boxes on the farmer's back sways with him: walking off, its top lags behind;
// stopping, it swings on past the upright and settles back exactly where the boxes stand; the
// boxes stay stacked in order, the lowest moving least.
#include "core/save/LocalSave.h"
#include "fish/BoxStackSway.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "player/PlayerMgr.h"
#include "tests/support/DrivenGame.h"
#include "tests/support/ShippedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using shippedgame::FRAME;

class BoxSway : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(shippedgame::UseShippedContent());
        eng::SettingsStore::Main().DeleteAll();
        LocalSave::SetInt("Fish1", 60);
        LocalSave::SetInt("BoxIndex", 6);
        LocalSave::SetInt("CurBoxFish", 0);
        ASSERT_TRUE(shippedgame::StartGame(engine));
        farmer = PlayerMgr::Instance().ItemView()->ItemGO.Get();
        root = farmer->Find("BoxRoot");
        ASSERT_TRUE(root && root->GetComponent<BoxStackSway>());
        for (const auto& box : root->Children()) authored.push_back(box->LocalPosition());
    }
    void Keys(const std::string& script, const std::function<void()>& perFrame = {}) {
        ASSERT_TRUE(drivengame::Play(engine, script, FRAME, perFrame));
    }
    // How far box i stands ahead of where it was authored, in the farmer's frame.
    float Ahead(std::size_t i) const { return root->Child(i)->LocalPosition().z - authored[i].z; }

    eng::Engine engine;
    eng::SceneObject* farmer = nullptr;
    eng::SceneObject* root = nullptr;
    std::vector<eng::Vec3> authored;
};

TEST_F(BoxSway, TheTopLagsWhenHeSetsOffSwingsOnWhenHeStopsAndSettlesBack) {
    Keys("frames 30\n");
    for (std::size_t i = 0; i < authored.size(); ++i) EXPECT_EQ(root->Child(i)->LocalPosition(), authored[i]) << i;
    const std::size_t top = 9, bottom = 0;
    float mostBehind = 0, bottomMostBehind = 0;
    Keys("key down W\nwait 0.4\n", [&] {
        mostBehind = std::min(mostBehind, Ahead(top));
        bottomMostBehind = std::min(bottomMostBehind, Ahead(bottom));
    });
    EXPECT_LT(mostBehind, -0.1f) << "the top lags behind as he sets off";
    EXPECT_GT(bottomMostBehind, mostBehind / 10) << "the lowest box hardly moves";
    EXPECT_GE(mostBehind, -0.9f - 1e-4f) << "never further than its reach";
    float mostAhead = 0;
    Keys("key up W\nwait 0.6\n", [&] { mostAhead = std::max(mostAhead, Ahead(top)); });
    EXPECT_GT(mostAhead, 0.05f) << "it swings on as he stops";
    Keys("wait 3\n");
    for (std::size_t i = 0; i < authored.size(); ++i) {
        EXPECT_NEAR(glm::distance(root->Child(i)->LocalPosition(), authored[i]), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(root->Child(i)->LocalEulerAngles().x, 0.0f, 0.1f) << i;
    }
}

}  // namespace
