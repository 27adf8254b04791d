/*
 * Creates the same banner from its template at five screen sizes and checks the scale and position
 * its Adapt component leaves it with. The template is written once, and each case sets the screen
 * size, loads the template and instantiates it anew.
 */
#include "WindowTestSupport.h"

#include "ui/window/Adapt.h"

using namespace wintest;

TEST_F(WindowTest, AdaptFitsAnElementToTheScreenShapeOnCreation) {
    Write("ui/Prefab/Banner.json", R"({"name": "Banner", "position": [10, 20, 0], "components": [
        {"type": "UiRect", "size": [600, 200]},
        {"type": "Adapt", "ipadScale": 0.8, "iphoneXScale": 1.1, "baseScale": 1.0,
         "iphoneXOffsetPos": [0, -90, 0], "ipadOffsetPos": [0, 40, 0]}]})");
    struct Case {
        int width;
        int height;
        float scale;
        eng::Vec3 position;
    };
    // The offsets add to the template's own position: y is 20 - 90 = -70 on a tall phone and 20 +
    // 40 = 60 on a tablet.
    const Case cases[] = {
        {1080, 1920, 1.0f, eng::Vec3(10, 20, 0)},   // 0.5625: ordinary phone
        {1080, 2340, 1.1f, eng::Vec3(10, -70, 0)},  // 0.46: tall phone
        {1080, 2160, 1.1f, eng::Vec3(10, -70, 0)},  // exactly 0.5 counts as tall
        {1400, 2000, 1.0f, eng::Vec3(10, 20, 0)},   // exactly 0.7 is still a phone
        {1536, 2048, 0.8f, eng::Vec3(10, 60, 0)},   // 0.75: tablet
    };
    // Exact float equality puts the 1400x2000 case on the threshold itself, not merely near it.
    EXPECT_EQ(Adapt::Aspect(1400, 2000), Adapt::IPAD_ASPECT);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The size has to be set before Instantiate, since the results are read right after it
        // with no frame run.
        eng::Screen::SetSize(c.width, c.height);
        const auto tpl = eng::Resources::LoadTemplate("ui/Prefab/Banner");
        ASSERT_TRUE(tpl);
        eng::SceneObject* banner = tpl->Instantiate();
        EXPECT_EQ(banner->LocalScale(), eng::Vec3(c.scale));
        EXPECT_EQ(banner->LocalPosition(), c.position);
        Adapt* adapt = banner->GetComponent<Adapt>();
        EXPECT_EQ(adapt->rt.Get(), banner->GetComponent<eng::UiRect>());
    }
}
