/*
 * Checks the flat list of quads that a UI object tree turns into, without looking at rendered
 * pixels. The tests build a tree under a canvas, change a component or the screen, then call
 * BuildDrawList again and compare order, colour, bounds and image. Each build gives a fresh
 * snapshot, so a list taken earlier does not follow later changes. Where input or a resize of an
 * existing canvas is involved, a frame is stepped before the next build.
 */
#include "UiTestSupport.h"

#include "platform/base/Log.h"
#include "platform/content/Template.h"
#include "platform/content/Resources.h"
#include "platform/media/Font.h"
#include "platform/media/Sprites.h"
#include "platform/ui/UiComponents.h"

#include <unistd.h>

#include <filesystem>

using namespace uitest;
namespace fs = std::filesystem;

namespace {
// The quads of one element, found by the colour it was given.
std::vector<UiQuad> QuadsWithRed(const UiDrawList& list, float red) {
    std::vector<UiQuad> found;
    // Red serves as a tag here because group alpha changes only the alpha channel. The tolerance
    // absorbs float rounding, so boxes in one test need clearly different reds.
    for (const UiQuad& q : list.quads)
        if (std::abs(q.color.r - red) < 1e-4f) found.push_back(q);
    return found;
}
}  // namespace

// Window and icon draw, while the panel between them carries only a group. The icon's alpha is the
// product of both groups and its own colour: 0.5 * 0.5 * 0.8 = 0.2.
TEST_F(UiTest, CanvasGroupAlphaMultipliesThroughNesting) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* window = Box("Window", canvas, {0, 0}, {800, 800});
    window->GetComponent<UiImage>()->SetColor({0.1f, 1, 1, 1});
    window->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    SceneObject* panel = Box("Panel", window, {0, 0}, {600, 600}, false);
    auto* inner = panel->AddComponent<CanvasGroup>();
    inner->SetAlpha(0.5f);
    SceneObject* icon = Box("Icon", panel, {0, 0}, {100, 100});
    icon->GetComponent<UiImage>()->SetColor({0.2f, 1, 1, 0.8f});

    auto list = Ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_NEAR(list.quads[0].color.a, 0.5f, 1e-5f);  // back to front: the window first
    EXPECT_NEAR(list.quads[1].color.a, 0.5f * 0.5f * 0.8f, 1e-5f);
    EXPECT_EQ(list.quads[1].image, nullptr);  // no sprite: plain colour

    // Ignoring parents cuts the window's factor but keeps the panel's own, giving 0.5 * 0.8 = 0.4.
    inner->SetIgnoreParentGroups(true);
    list = Ui().BuildDrawList();
    EXPECT_NEAR(QuadsWithRed(list, 0.2f).at(0).color.a, 0.5f * 0.8f, 1e-5f);

    // This has to be undone first: a panel that ignores its parents would keep the icon visible at
    // 0.4 and the list would not be empty.
    inner->SetIgnoreParentGroups(false);
    window->GetComponent<CanvasGroup>()->SetAlpha(0);  // a faded-out window draws nothing
    EXPECT_TRUE(Ui().BuildDrawList().quads.empty());
    // ...but still catches taps, as faded windows do until they are hidden.
    EXPECT_EQ(Ui().Raycast({540, 960}), icon);
}

TEST_F(UiTest, DrawListRunsBackToFrontAcrossCanvasesInScreenPixels) {
    Screen::SetSize(540, 960);
    // The canvas with the higher order is created first, so creation order alone would give the
    // opposite result.
    SceneObject* hud = MakeCanvas("Hud", 2);
    SceneObject* world = MakeCanvas("WorldUi", 1);
    Box("Top", hud, {0, 0}, {100, 100})->GetComponent<UiImage>()->SetColor({0.3f, 1, 1, 1});
    Box("Bottom", world, {0, 0}, {100, 100})->GetComponent<UiImage>()->SetColor({0.4f, 1, 1, 1});
    SceneObject* hidden = Box("Hidden", hud, {0, 0}, {100, 100});
    hidden->SetActive(false);
    const auto list = Ui().BuildDrawList();
    ASSERT_EQ(list.quads.size(), 2u);
    EXPECT_NEAR(list.quads[0].color.r, 0.4f, 1e-5f);
    EXPECT_NEAR(list.quads[1].color.r, 0.3f, 1e-5f);
    // At half size the canvas centre is (270, 480) and 100 units cover 50 pixels, so x runs from
    // 270 - 25 = 245 to 295.
    EXPECT_EQ(list.quads[1].min, Vec2(245, 455));
    EXPECT_EQ(list.quads[1].max, Vec2(295, 505));
}

TEST_F(UiTest, PressedAndDisabledButtonsTintTheirOwnImage) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* o = Box("Button", canvas, {0, 0}, {200, 100});
    auto* button = o->AddComponent<Button>();
    EXPECT_FLOAT_EQ(Ui().BuildDrawList().quads.at(0).color.r, 1.0f);
    Input::InjectPointerDown({540, 960});
    // The injected pointer takes effect on the button during a frame, so both press and release
    // need a step before the list is built.
    engine.Step(FRAME);
    const float pressedRed = Ui().BuildDrawList().quads.at(0).color.r;
    EXPECT_LT(pressedRed, 1.0f);
    Input::InjectPointerUp();
    engine.Step(FRAME);
    EXPECT_FLOAT_EQ(Ui().BuildDrawList().quads.at(0).color.r, 1.0f);
    button->SetInteractable(false);
    EXPECT_LT(Ui().BuildDrawList().quads.at(0).color.a, 1.0f);
}

TEST_F(UiTest, TextIsLaidOutInsideItsRectangleByAlignment) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* o = Box("Money", canvas, {0, 0}, {600, 100}, false);
    auto* text = o->AddComponent<UiText>();
    text->SetText("12345");
    text->SetFontSize(40);
    text->SetColor({0.5f, 1, 1, 1});
    // Taken at the initial screen size, so it is a valid reference only until the resize below.
    const PixelRect rect = o->GetComponent<UiRect>()->ScreenRect();

    // Rebuilds the list and returns the glyph count with the box enclosing all glyphs. It needs
    // visible text, since at(0) throws on an empty list.
    auto span = [&] {
        const auto quads = Ui().BuildDrawList().quads;
        PixelRect box{quads.at(0).min, quads.at(0).max};
        for (const UiQuad& q : quads) {
            EXPECT_EQ(q.image, &Font::Default().Atlas());
            box.min = glm::min(box.min, q.min);
            box.max = glm::max(box.max, q.max);
        }
        return std::make_pair(quads.size(), box);
    };
    auto [count, centred] = span();
    EXPECT_EQ(count, 5u);
    EXPECT_NEAR(centred.Centre().x, rect.Centre().x, 3.0f);
    EXPECT_NEAR(centred.Centre().y, rect.Centre().y, 4.0f);
    EXPECT_NEAR(centred.Size().y, 40 * 0.73f, 4.0f);  // digit height of a 40-unit font

    text->SetAlignment(TextAlign::Left);
    EXPECT_NEAR(span().second.min.x, rect.min.x, 5.0f);
    text->SetAlignment(TextAlign::Right);
    EXPECT_NEAR(span().second.max.x, rect.max.x, 5.0f);
    text->SetVerticalAlignment(TextVerticalAlign::Top);
    // Y grows upwards, so top alignment brings the text's max.y close to the rectangle's max.y.
    EXPECT_LE(span().second.max.y, rect.max.y);
    EXPECT_GT(span().second.max.y, rect.max.y - 15);

    // Half the screen, half the glyphs.
    text->SetVerticalAlignment(TextVerticalAlign::Middle);
    const float fullWidth = span().second.Size().x;
    Screen::SetSize(540, 960);
    engine.Step(FRAME);
    EXPECT_NEAR(span().second.Size().x, fullWidth * 0.5f, 2.0f);

    text->SetText("");
    EXPECT_TRUE(Ui().BuildDrawList().quads.empty());
    text->SetText("Gold\n无");  // a second line with a glyph the font lacks
    // Four letters plus one quad for the missing glyph make 5; the line break adds none.
    EXPECT_EQ(Ui().BuildDrawList().quads.size(), 5u);
}

TEST_F(UiTest, ImagesTakeSpritesFromTheContent) {
    const fs::path root = fs::temp_directory_path() / ("ui-sprites-" + std::to_string(::getpid()));
    fs::create_directories(root / "ui");
    ASSERT_TRUE(Image::Filled(64, 32, 255, 200, 0, 255)->SavePng(root / "ui" / "coin_02.png"));
    Resources::SetRoot(root);
    // Drops sprites cached by earlier tests, so lookups go to the new root.
    Sprites::ClearCache();

    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* o = Box("Coin", canvas, {0, 0}, {200, 200});
    auto* image = o->GetComponent<UiImage>();
    EXPECT_TRUE(image->SetSprite("ui/coin_02"));
    auto quads = Ui().BuildDrawList().quads;
    ASSERT_EQ(quads.size(), 1u);
    ASSERT_NE(quads[0].image, nullptr);
    EXPECT_EQ(quads[0].image->width, 64);
    EXPECT_EQ(quads[0].uvMin, Vec2(0, 0));
    EXPECT_EQ(quads[0].uvMax, Vec2(1, 1));

    image->SetPreserveAspect(true);  // 2:1 picture in a square: full width, half height, centred
    quads = Ui().BuildDrawList().quads;
    // Width stays 200 and height becomes 200 / 2 = 100, so y spans 960 - 50 to 960 + 50.
    EXPECT_EQ(quads[0].min, Vec2(440, 910));
    EXPECT_EQ(quads[0].max, Vec2(640, 1010));

    image->SetNativeSize();
    EXPECT_EQ(o->GetComponent<UiRect>()->Size(), Vec2(64, 32));

    LogCapture log;
    EXPECT_FALSE(image->SetSprite("ui/coin_99"));
    EXPECT_TRUE(log.Contains("Canvas/Coin"));
    EXPECT_TRUE(log.Contains("ui/coin_99"));
    // The failed load also clears the coin_02 sprite set earlier, rather than leaving the old
    // picture up.
    EXPECT_EQ(Ui().BuildDrawList().quads.at(0).image, nullptr);  // plain colour instead
    EXPECT_FALSE(image->SetSprite("../ui/coin_02"));

    // A template names the sprite; it is read when the copy wakes, sized to its pixels.
    RegisterUiComponents();
    const auto tpl = Template::Parse("ui/FxFly", "content/ui/FxFly.json", R"({"name": "FxFly", "children": [
        {"name": "imgIcon", "components": [{"type": "UiRect"},
                                           {"type": "UiImage", "sprite": "ui/coin_02", "nativeSize": true}]}]})");
    ASSERT_TRUE(tpl);
    SceneObject* coin = tpl->Instantiate(canvas);
    auto* icon = coin->Find("imgIcon")->GetComponent<UiImage>();
    ASSERT_TRUE(icon->Sprite());
    EXPECT_EQ(icon->SpritePath(), "ui/coin_02");
    EXPECT_EQ(coin->Find("imgIcon")->GetComponent<UiRect>()->Size(), Vec2(64, 32));
    fs::remove_all(root);
}
