// UI sprites by atlas and name, from the shipped content, and what a missing one leaves.
#include "core/asset/LocalAssetMgr.h"
#include "core/asset/Util.h"
#include "platform/base/Log.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

namespace {

// The log capture is a member, so it collects from before the first load to the end of the test,
// and a check for an absent line covers every step so far.
class SpriteLoad : public ::testing::Test {
protected:
    void SetUp() override { eng::Resources::SetRoot(FISHFARM_SOURCE_DIR "/content"); }
    eng::UiImage* NewImage() {
        eng::SceneObject* object = engine.GetScene().CreateObject("icon");
        // The 10 by 10 size differs from the 64 by 64 sprite, so a resize shows.
        object->AddComponent<eng::UiRect>()->SetSize(eng::Vec2(10, 10));
        return object->AddComponent<eng::UiImage>();
    }
    eng::Engine engine;
    eng::LogCapture log;
};

}  // namespace

TEST_F(SpriteLoad, AtlasAndNameMakeThePathAndAMissingSpriteIsNoneWithItsLine) {
    const auto coin = LocalAssetMgr::Instance().Load_UISprite("UI", "coin_02");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->width, 64);
    EXPECT_EQ(log.IndexOf("[E]"), eng::LogCapture::npos);

    // Two ways to miss: an unknown sprite in a known atlas, and a known sprite name under another
    // atlas. The second shows that the atlas is part of the lookup.
    for (const auto& [atlas, sprite] : {std::pair{"UI", "coin_99"}, std::pair{"Shop", "coin_02"}}) {
        EXPECT_EQ(LocalAssetMgr::Instance().Load_UISprite(atlas, sprite), nullptr);
        EXPECT_TRUE(log.Contains(std::string("Load_UISprite: sprite = Atlas/") + atlas + "/" + sprite + ", failed!"));
    }
}

TEST_F(SpriteLoad, SetSpriteAssignsResizesOnRequestAndClearsOnAMissingOne) {
    eng::UiImage* image = NewImage();
    Util::SetSprite(image, "coin_02", "UI", false);
    ASSERT_NE(image->Sprite(), nullptr);
    EXPECT_EQ(image->GameObject().GetComponent<eng::UiRect>()->Size(), eng::Vec2(10, 10));  // size kept
    // Only the last argument differs from the call above, so it alone causes the resize.
    Util::SetSprite(image, "coin_02", "UI", true);
    EXPECT_EQ(image->GameObject().GetComponent<eng::UiRect>()->Size(), eng::Vec2(64, 64));

    Util::SetSprite(image, "nothing", "UI", true);
    EXPECT_EQ(image->Sprite(), nullptr);  // assigned even when none
    EXPECT_TRUE(log.Contains("Sprite is null UI/nothing"));
    // A resize was requested, but without a sprite there is no size to take, so the last one
    // stays.
    EXPECT_EQ(image->GameObject().GetComponent<eng::UiRect>()->Size(), eng::Vec2(64, 64));

    Util::SetSprite(nullptr, "coin_02", "UI", true);  // no image: nothing to do, nothing logged
    // The earlier loads of coin_02 succeeded, so a line with this path could only come from the
    // call without an image.
    EXPECT_EQ(log.IndexOf("Load_UISprite: sprite = Atlas/UI/coin_02"), eng::LogCapture::npos);
}
