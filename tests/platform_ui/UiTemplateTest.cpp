/*
 * Loads UI trees from JSON templates and checks that the fields reach the components and that bad
 * values are refused. Both tests register the UI component types first and then parse. A good
 * template is instantiated and read back through its components and by taps; a bad one has to fail
 * in the parse itself, before any object is built.
 */
#include "UiTestSupport.h"

#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/ui/UiComponents.h"

using namespace uitest;

namespace {
// A small HUD that gives vectors as arrays and colours both as a hex string and as numbers. The
// image sits below a half-transparent group, and the button starts with scale 0, so inherited and
// hidden states can be checked on the built tree.
const char* HUD = R"({"name": "Win_Hud", "components": [{"type": "Canvas", "sortOrder": 3}],
  "children": [
    {"name": "Root", "components": [{"type": "UiRect", "size": [1080, 1920]},
                                    {"type": "CanvasGroup", "alpha": 0.5, "blocksRaycasts": true}],
     "children": [
       {"name": "moneybj", "position": [0, 850, 0],
        "components": [{"type": "UiRect", "size": [400, 120], "pivot": [0.5, 0.5], "anchor": [0.5, 0.5]},
                       {"type": "UiImage", "color": "#102030ff", "alpha": 0.75, "raycastTarget": false}],
        "children": [
          {"name": "txtMoney", "components": [{"type": "UiRect", "size": [300, 100]},
             {"type": "UiText", "text": "0", "fontSize": 48, "alignment": "right", "color": [1, 1, 0]}]}]},
       {"name": "shouhuo", "position": [0, -700, 0], "scale": [0, 0, 1],
        "components": [{"type": "UiRect", "size": [300, 150]}, {"type": "UiImage"},
                       {"type": "Button", "interactable": true, "transition": "none"}]}]}]})";
}  // namespace

TEST_F(UiTest, TemplatesBuildUiTreesWithTheirFields) {
    RegisterUiComponents();
    const auto tpl = Template::Parse("ui/Win_Hud", "content/ui/Win_Hud.json", HUD);
    ASSERT_TRUE(tpl);
    SceneObject* win = tpl->Instantiate();
    ASSERT_TRUE(win);
    EXPECT_EQ(win->GetComponent<Canvas>()->SortOrder(), 3);
    auto* money = win->Find("Root/moneybj");
    ASSERT_TRUE(money);
    auto* image = money->GetComponent<UiImage>();
    // The green part of #102030ff is hex 20, which is 32 of 255.
    EXPECT_NEAR(image->Color().g, 32 / 255.0f, 1e-4f);
    // The separate alpha field wins over the ff in the colour string. The group's 0.5 above is not
    // multiplied in, since this reads the image's own value.
    EXPECT_FLOAT_EQ(image->Alpha(), 0.75f);
    EXPECT_FALSE(image->RaycastTarget());
    auto* text = win->Find("Root/moneybj/txtMoney")->GetComponent<UiText>();
    EXPECT_EQ(text->Alignment(), TextAlign::Right);
    EXPECT_FLOAT_EQ(text->FontSize(), 48);
    EXPECT_FLOAT_EQ(win->Find("Root")->GetComponent<CanvasGroup>()->Alpha(), 0.5f);
    EXPECT_FALSE(win->Find("Root/shouhuo")->GetComponent<Button>()->TintEnabled());
    EXPECT_NEAR(money->GetComponent<UiRect>()->ScreenRect().Centre().y, 960 + 850, 1e-3f);

    // The hidden catch button (scale 0) is not tappable; grown to full size it is.
    auto* catchButton = win->Find("Root/shouhuo");
    int clicks = 0;
    catchButton->GetComponent<Button>()->AddListener([&] { ++clicks; });
    // The button's centre is at (540, 260). Its ancestors have no image, so while it is shrunk the
    // tap finds nothing there.
    Tap(Vec2(540, 960 - 700));
    EXPECT_EQ(clicks, 0);
    catchButton->SetLocalScale(Vec3(1));
    Tap(Vec2(540, 960 - 700));
    EXPECT_EQ(clicks, 1);
}

// Each case puts one faulty component on an object Bad below Win. The error has to name both the
// object's path and the field, so that a content author can find the spot in a large template.
TEST_F(UiTest, BadUiFieldsAreNamedWhenTheTemplateLoads) {
    RegisterUiComponents();
    struct Case {
        const char* component;
        const char* field;
    };
    const Case cases[] = {
        {R"({"type": "UiText", "alignment": "middle-ish"})", "alignment"},
        {R"({"type": "UiText", "verticalAlignment": "up"})", "verticalAlignment"},
        {R"({"type": "UiText", "fontSize": -3})", "fontSize"},
        {R"({"type": "Canvas", "scaleMode": "stretch"})", "scaleMode"},
        {R"({"type": "Button", "transition": "sprite"})", "transition"},
        {R"({"type": "UiRect", "size": "big"})", "size"},
        {R"({"type": "UiRect", "anchorMin": [1, 1], "anchorMax": [0, 0]})", "anchorMax"},
        {R"({"type": "UiImage", "color": "red"})", "color"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // The text around the component is valid, so the field under test is the sole reason to
        // refuse the template.
        const std::string text = std::string(R"({"name": "Win", "children": [{"name": "Bad", "components": [)") +
                                 c.component + "]}]}";
        try {
            Template::Parse("ui/Win", "content/ui/Win.json", text);
            // Reached only when the parse accepted the bad value. An exception of another type is
            // not caught here, and the test framework reports it as a failure of its own.
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Win/Bad"), std::string::npos) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
        }
    }
}
