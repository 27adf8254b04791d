#include "ScreenPixel.h"
#include "XvfbDisplay.h"
#include "app/WindowedRun.h"
#include "platform/window/FramePacer.h"
#include "platform/base/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/media/Image.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Text3D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"
#include "platform/window/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>

using namespace eng;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb At(const Image& image, int x, int yFromTop) {
    const std::uint8_t* p = image.Pixel(x, yFromTop);
    return {p[0], p[1], p[2]};
}

// Centroid and count of the pixels a test picks, in screen pixels from the bottom-left.
struct Blob {
    double x = 0, y = 0;
    long count = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

template <class Pick>
Blob Find(const Image& image, Pick pick) {
    Blob b;
    for (int row = 0; row < image.height; ++row)
        for (int x = 0; x < image.width; ++x) {
            const Rgb c = At(image, x, row);
            if (!pick(c)) continue;
            const int y = image.height - 1 - row;
            b.x += x;
            b.y += y;
            ++b.count;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    if (b.count) {
        b.x /= static_cast<double>(b.count);
        b.y /= static_cast<double>(b.count);
    }
    return b;
}

bool Red(Rgb c) { return c.r > 90 && c.g < 40 && c.b < 40; }
bool Blue(Rgb c) { return c.b > 90 && c.r < 40 && c.g < 40; }
bool Yellow(Rgb c) { return c.r > 200 && c.g > 200 && c.b < 90; }
bool Green(Rgb c) { return c.g > 200 && c.r < 60 && c.b < 60; }
bool Magenta(Rgb c) { return c.r > 200 && c.b > 200 && c.g < 60; }

const Vec4 CLEAR{0.25f, 0.3f, 0.35f, 1};

int Luma(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

// A picture of single-pixel squares in two colours: any blending between neighbours shows.
std::shared_ptr<Image> Checkerboard(int width, int height) {
    auto picture = std::make_shared<Image>();
    picture->width = width;
    picture->height = height;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = (x + row) % 2 ? 230 : 20;
            picture->rgba.insert(picture->rgba.end(), {v, v, v, 255});
        }
    return picture;
}

// A picture beside the one it should look like: how many pixels of the reference show
// something other than the clear colour, and at how many the picture is clearly different.
struct Comparison {
    long drawn = 0, differing = 0;
};

Comparison Compare(const Image& picture, const Image& reference) {
    Comparison c;
    for (int row = 0; row < reference.height; ++row)
        for (int x = 0; x < reference.width; ++x) {
            const Rgb a = At(picture, x, row), b = At(reference, x, row);
            if (std::abs(b.r - 64) + std::abs(b.g - 77) + std::abs(b.b - 89) > 12) ++c.drawn;
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60) ++c.differing;
        }
    return c;
}

const char* SmoothingName(AntiAliasing mode) {
    switch (mode) {
        case AntiAliasing::None: return "none";
        case AntiAliasing::Multisample: return "multisample";
        case AntiAliasing::EdgePass: return "edge pass";
    }
    return "?";
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Ready()) << "cannot start a virtual display: " << display.Error();
        dir = std::filesystem::temp_directory_path() /
              ("ff_render_smoke_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    SceneObject* Object(const char* name, Vec3 position, Vec3 scale = Vec3(1)) {
        SceneObject* o = Scene::Active().CreateObject(name);
        o->SetPosition(position);
        o->SetLocalScale(scale);
        return o;
    }
    MeshRenderer* Mesh(const char* name, const char* mesh, Vec3 position, Vec3 scale, Vec4 color) {
        auto* r = Object(name, position, scale)->AddComponent<MeshRenderer>();
        EXPECT_TRUE(r->SetMesh(mesh));
        r->SetColor(color);
        return r;
    }
    Camera* MainCamera(Vec3 position, Vec3 euler) {
        SceneObject* o = Object("Main Camera", position);
        o->SetTag(Camera::MAIN_CAMERA_TAG);
        o->SetEulerAngles(euler);
        auto* camera = o->AddComponent<Camera>();
        camera->SetClearColor(CLEAR);
        return camera;
    }
    // A black square turned 20 degrees on a white screen, and a UI badge of 100 x 60 pixels
    // (a checkerboard) whose left bottom corner is at pixel (220, 100).
    void SlantedSquareAndBadge() {
        MainCamera({0, 0, -10}, {0, 0, 0})->SetClearColor({1, 1, 1, 1});
        MeshRenderer* square = Mesh("Square", "box", {0, 1, 0}, Vec3(3), {0, 0, 0, 1});
        square->SetMaterial({{0, 0, 0, 1}, false, true, false});
        square->GameObject().SetEulerAngles({0, 0, 20});
        SceneObject* canvas = Object("Canvas", {0, 0, 0});
        canvas->AddComponent<Canvas>();
        SceneObject* badge = Scene::Active().CreateObject("Badge", canvas);
        // Two canvas units to the pixel on the 540 x 960 screen, from its centre (270, 480).
        badge->SetLocalPosition({0, (130 - 480) * 2, 0});
        badge->AddComponent<UiRect>()->SetSize({100 * 2, 60 * 2});
        badge->AddComponent<UiImage>()->SetSprite(Checkerboard(100, 60), "test/checkerboard");
    }
    // Runs the windowed loop for three frames and returns the screenshot of the last one, kept
    // as ff_render_<file> in the temporary folder for a look; `atShot` runs at that frame too.
    std::shared_ptr<Image> ThirdFrame(Engine& engine, const std::string& file, const std::function<void()>& atShot = {}) {
        int frames = 0;
        WindowedRunSettings settings;
        settings.endFrames = 3;
        const int code = RunWindowed(engine, settings, [&] {
            if (++frames == 3) {
                EXPECT_TRUE(SaveScreenshot((dir / file).string()));
                if (atShot) atShot();
            }
            return true;
        });
        EXPECT_EQ(code, 0);
        auto image = Shot(file);
        if (image)
            std::filesystem::copy_file(dir / file, std::filesystem::temp_directory_path() / ("ff_render_" + file),
                                       std::filesystem::copy_options::overwrite_existing);
        return image;
    }
    // The meshes `place` makes, under a camera and a light, drawn as they come and then as plain
    // copies of their meshes without coarser versions or cards (the third frame of each).
    struct TwoDrawings {
        std::shared_ptr<Image> asTheyCome, plain;
        long trianglesAsTheyCome = 0, trianglesPlain = 0;
    };
    // Gives the renderer its mesh without the coarser versions or cards that stand in for it.
    static void InFullOnly(MeshRenderer& r) {
        const auto& m = *r.GetMesh();
        r.SetMesh(std::make_shared<const eng::Mesh>(m.Name(), m.Positions(), m.Normals(), m.Indices()));
    }
    TwoDrawings DrawTwice(AntiAliasing smoothing, const std::string& name,
                          const std::function<std::vector<MeshRenderer*>()>& place) {
        TwoDrawings drawn;
        for (bool plain : {false, true}) {
            Engine engine;
            MainCamera({0, 6, -12}, {20, 0, 0});
            Object("Sun", {0, 0, 0})->AddComponent<Light>();
            engine.Service<Renderer>().ForceSmoothing(smoothing);
            for (MeshRenderer* r : place())
                if (plain) InFullOnly(*r);
            const std::string file = name + "-" + SmoothingName(smoothing) + (plain ? "-plain.png" : ".png");
            (plain ? drawn.plain : drawn.asTheyCome) = ThirdFrame(engine, file);
            (plain ? drawn.trianglesPlain : drawn.trianglesAsTheyCome) =
                engine.FindService<Renderer>()->LastStats().trianglesDrawn;
        }
        return drawn;
    }
    // A comparison's counts in the test report, named after what was drawn and the smoothing.
    static void Record(const std::string& drawn, AntiAliasing smoothing, Comparison c) {
        RecordProperty(std::string("differing, ") + SmoothingName(smoothing), std::to_string(c.differing));
        RecordProperty(drawn + ", " + SmoothingName(smoothing), std::to_string(c.drawn));
    }
    std::shared_ptr<Image> Shot(const std::string& file) {
        auto image = Image::LoadPng(dir / file);
        EXPECT_TRUE(image) << file << " was not written";
        return image;
    }

    XvfbDisplay display;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(RenderTest, SceneShowsMeshesLabelAndUiWhereTheyAre) {
    Engine engine;
    Screen::SetVSyncCount(0);
    Camera* camera = MainCamera({0, 0, -10}, {0, 0, 0});
    SceneObject* sun = Object("Sun", {0, 10, -10});
    sun->SetEulerAngles({40, 20, 0});
    sun->AddComponent<Light>();

    Mesh("Red box", "box", {-1.6f, 0, 0}, Vec3(1.6f), {1, 0, 0, 1});
    Mesh("Blue sphere", "sphere", {1.6f, 0, 0}, Vec3(1.6f), {0, 0, 1, 1});
    // Water in front of the box's lower half, and a pane behind the sphere that must stay hidden.
    MeshRenderer* water = Mesh("Water", "quad", {-1.6f, -0.4f, -1}, Vec3(1.0f), {1, 1, 1, 0.5f});
    water->SetMaterial({{1, 1, 1, 0.5f}, true, true, false});
    MeshRenderer* pane = Mesh("Pane", "quad", {1.6f, 0, 3}, Vec3(4), {0, 1, 0, 0.5f});
    pane->SetMaterial({{0, 1, 0, 0.5f}, true, true, false});

    auto* label = Object("Label", {0, 2.6f, 0})->AddComponent<Text3D>();
    label->SetText("FISH 42");
    label->SetSize(1.0f);
    label->SetColor({1, 1, 0, 1});

    // A UI badge near the bottom: a picture whose top half is green and bottom half magenta,
    // so an upside-down texture would show.
    SceneObject* canvas = Object("Canvas", {0, 0, 0});
    canvas->AddComponent<Canvas>();
    SceneObject* badge = Scene::Active().CreateObject("Badge", canvas);
    badge->SetLocalPosition({0, -700, 0});
    badge->AddComponent<UiRect>()->SetSize({240, 160});
    auto picture = std::make_shared<Image>();
    picture->width = 4;
    picture->height = 4;
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 4; ++x) {
            const bool top = row < 2;
            picture->rgba.insert(picture->rgba.end(), {std::uint8_t(top ? 0 : 255), std::uint8_t(top ? 255 : 0),
                                                       std::uint8_t(top ? 0 : 255), 255});
        }
    badge->AddComponent<UiImage>()->SetSprite(picture, "test/badge");

    int frames = 0;
    bool manualSaved = false;
    WindowedRunSettings settings;
    settings.endFrames = 12;
    settings.screenshots = {{0.05, (dir / "timed.png").string()}};
    const int code = RunWindowed(engine, settings, [&] {
        if (++frames == 10) manualSaved = SaveScreenshot((dir / "manual.png").string());
        return true;
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(Time::FrameCount(), 12u);
    EXPECT_TRUE(manualSaved);

    auto image = Shot("manual.png");
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, 540);
    ASSERT_EQ(image->height, 960);
    std::filesystem::copy_file(dir / "manual.png", std::filesystem::temp_directory_path() / "ff_render_smoke_last.png",
                               std::filesystem::copy_options::overwrite_existing);

    // Not blank: much of the picture differs from the clear colour.
    const Blob background = Find(*image, [](Rgb c) {
        return std::abs(c.r - 64) < 3 && std::abs(c.g - 77) < 3 && std::abs(c.b - 89) < 3;
    });
    EXPECT_GT(background.count, image->width * image->height / 2) << "the clear colour fills the rest";
    EXPECT_LT(background.count, image->width * image->height * 95 / 100);

    const Blob red = Find(*image, Red);
    const Blob blue = Find(*image, Blue);
    EXPECT_GT(red.count, 3000);
    EXPECT_GT(blue.count, 3000);
    EXPECT_LT(red.maxX, 270) << "the red box is left of centre";
    EXPECT_GT(blue.minX, 270) << "the blue sphere is right of centre";
    const Vec3 boxOnScreen = camera->WorldToScreenPoint({-1.6f, 0, 0});
    EXPECT_NEAR(red.x, boxOnScreen.x, 12);
    const Vec3 sphereOnScreen = camera->WorldToScreenPoint({1.6f, 0, 0});
    EXPECT_NEAR(blue.x, sphereOnScreen.x, 6);
    EXPECT_NEAR(blue.y, sphereOnScreen.y, 6);
    EXPECT_TRUE(Blue(At(*image, int(sphereOnScreen.x), 959 - int(sphereOnScreen.y))))
        << "the transparent pane behind the sphere does not cover it";

    // The water blends over the box: white over red gives pink.
    const Vec3 waterOnScreen = camera->WorldToScreenPoint({-1.6f, -0.4f, -1});
    const Rgb pink = At(*image, int(waterOnScreen.x), 959 - int(waterOnScreen.y));
    EXPECT_GT(pink.r, 230);
    EXPECT_NEAR(pink.g, 128, 20);
    EXPECT_NEAR(pink.b, 128, 20);
    // Where the water hangs below the box it blends with the background instead.
    const Vec3 belowBox = camera->WorldToScreenPoint({-1.6f, -0.85f, -1});
    const Rgb grey = At(*image, int(belowBox.x), 959 - int(belowBox.y));
    EXPECT_NEAR(grey.r, (255 + 64) / 2, 8);
    EXPECT_NEAR(grey.b, (255 + 89) / 2, 8);

    // The label's pixels sit where the label is, centred on its position.
    const Blob yellow = Find(*image, Yellow);
    const Vec3 labelOnScreen = camera->WorldToScreenPoint({0, 2.6f, 0});
    EXPECT_GT(yellow.count, 300);
    EXPECT_NEAR((yellow.minX + yellow.maxX) / 2.0, labelOnScreen.x, 6);
    EXPECT_NEAR((yellow.minY + yellow.maxY) / 2.0, labelOnScreen.y, 10);
    const float labelHalfHeight = camera->WorldToScreenPoint({0, 3.1f, 0}).y - labelOnScreen.y;
    EXPECT_LT(yellow.maxY - yellow.minY, 2.2f * labelHalfHeight);

    // The badge: 240 x 160 canvas units at half a pixel per unit, 350 pixels below the centre.
    const Blob green = Find(*image, Green);
    const Blob magenta = Find(*image, Magenta);
    EXPECT_NEAR(green.minX, 210, 2);
    EXPECT_NEAR(green.maxX, 329, 2);
    EXPECT_NEAR(green.maxY, 169, 2);
    EXPECT_NEAR(magenta.minY, 90, 2);
    EXPECT_GT(green.minY, magenta.maxY - 8) << "the picture is upright: its top half is on top";

    // The timed screenshot shows the same still scene.
    auto timed = Shot("timed.png");
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->rgba, image->rgba);

    const Renderer::Stats& stats = engine.FindService<Renderer>()->LastStats();
    EXPECT_TRUE(stats.hadCamera);
    EXPECT_EQ(stats.meshesDrawn, 4);
    EXPECT_EQ(stats.labelsDrawn, 1);
    EXPECT_EQ(stats.uiQuadsDrawn, 1);
}

TEST_F(RenderTest, EveryPrimitiveShowsItsOutsideFromAboveAndBehind) {
    Engine engine;
    // The farm's kind of view: behind and above, looking down at the ground.
    Camera* camera = MainCamera({0, 9, -9}, {45, 0, 0});
    SceneObject* sun = Object("Sun", {0, 0, 0});
    sun->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->SetAmbientColor({0.4f, 0.4f, 0.4f});
    Mesh("Ground", "plane", {0, 0, 0}, Vec3(1), {0.5f, 0.5f, 0.5f, 1});
    const struct {
        const char* mesh;
        Vec3 at;
        Vec4 color;
        bool (*pick)(Rgb);
    } shapes[] = {
        {"box", {-2.5f, 0.5f, 1.5f}, {1, 0, 0, 1}, Red},
        {"sphere", {0, 0.5f, 1.5f}, {0, 0, 1, 1}, Blue},
        {"cylinder", {2.5f, 0.5f, 1.5f}, {0, 1, 0, 1}, [](Rgb c) { return c.g > 90 && c.r < 40 && c.b < 40; }},
        {"capsule", {-2.5f, 0.5f, -1.5f}, {1, 0, 1, 1}, [](Rgb c) { return c.r > 90 && c.b > 90 && c.g < 40; }},
        {"quad", {0, 0.6f, -1.5f}, {1, 1, 0, 1}, [](Rgb c) { return c.r > 90 && c.g > 90 && c.b < 40; }},
        {"box", {2.5f, 0.5f, -1.5f}, {0, 1, 1, 1}, [](Rgb c) { return c.g > 90 && c.b > 90 && c.r < 40; }},
    };
    for (const auto& shape : shapes) {
        MeshRenderer* r = Mesh(shape.mesh, shape.mesh, shape.at, Vec3(1), shape.color);
        // The quad faces -z; turned up by 45 degrees it faces the camera.
        if (std::string(shape.mesh) == "quad") r->GameObject().SetEulerAngles({45, 0, 0});
    }
    auto image = ThirdFrame(engine, "shapes_last.png");
    ASSERT_TRUE(image);
    for (const auto& shape : shapes) {
        const Blob blob = Find(*image, shape.pick);
        const Vec3 expected = camera->WorldToScreenPoint(shape.at);
        EXPECT_GT(blob.count, 1500) << shape.mesh << " at x " << shape.at.x;
        EXPECT_NEAR(blob.x, expected.x, 15) << shape.mesh;
        EXPECT_NEAR(blob.y, expected.y, 25) << shape.mesh;
    }
    // The ground is lit from above: lighter than its ambient share alone.
    const Vec3 ground = camera->WorldToScreenPoint({0, 0, 4});
    const Rgb g = At(*image, int(ground.x), 959 - int(ground.y));
    EXPECT_GT(g.r, 0.5 * 0.4 * 255 + 20);
}

TEST_F(RenderTest, ParticlesAreRoundSpotsFacingTheCameraAndHiddenBehindMeshes) {
    Engine engine;
    Camera* camera = MainCamera({0, 0, -10}, {0, 0, 0});
    ParticleSettings still;
    still.playOnAwake = false;
    still.rate = 0;
    still.speed = {0, 0};
    still.lifetime = {100, 100};
    still.size = {1.5f, 1.5f};
    still.color = still.colorEnd = {1, 0.5f, 0, 1};
    still.shape = EmitterShape::Sphere;
    still.radius = 0;
    still.worldSpace = true;
    auto emitter = [&](const char* name, Vec3 at) {
        auto* fx = Object(name, at)->AddComponent<ParticleSystem>();
        fx->SetSettings(still);
        fx->Emit(3);
        return fx;
    };
    emitter("Spark", {-1.5f, 0, 0});
    emitter("Hidden spark", {1.5f, 0, 3});
    Mesh("Wall", "box", {1.5f, 0, 0}, Vec3(2), {0.3f, 0.3f, 0.3f, 1});
    auto image = ThirdFrame(engine, "sparks_last.png");
    EXPECT_EQ(engine.FindService<Renderer>()->LastStats().particlesDrawn, 6);
    ASSERT_TRUE(image);
    const Blob orange = Find(*image, [](Rgb c) { return c.r > 200 && c.g > 90 && c.g < 160 && c.b < 60; });
    const Vec3 spark = camera->WorldToScreenPoint({-1.5f, 0, 0});
    const float radius = camera->WorldToScreenPoint({-0.75f, 0, 0}).x - spark.x;
    EXPECT_GT(orange.count, 2000);
    EXPECT_NEAR(orange.x, spark.x, 2);
    EXPECT_NEAR(orange.y, spark.y, 2);
    EXPECT_LT(orange.maxX, 270) << "the spark behind the wall is hidden";
    EXPECT_LT(orange.maxX - spark.x, radius) << "a round spot inside its quad";
    // The quad's corner region stays background: the spot is round, not square.
    const Rgb corner = At(*image, int(spark.x + radius * 0.8f), 959 - int(spark.y + radius * 0.8f));
    EXPECT_LT(std::abs(corner.r - 64) + std::abs(corner.g - 77), 12);
}

TEST_F(RenderTest, OpaqueMeshesDrawInOneCallPerMeshAndUnseenOnesAreSkipped) {
    Engine engine;
    MainCamera({0, 10, -20}, {25, 0, 0});
    for (int i = 0; i < 40; ++i) {
        Mesh("Box", "box", {float(i % 8) - 4, 0, float(i / 8)}, Vec3(0.5f), {0.8f, 0.5f, 0.2f, 1});
        Mesh("Ball", "sphere", {float(i % 8) - 4, 1, float(i / 8)}, Vec3(0.5f), {0.2f, 0.5f, 0.8f, 1});
    }
    Mesh("Behind", "box", {0, 10, -40}, Vec3(1), {1, 1, 1, 1});
    Mesh("Far away", "box", {0, 0, 5000}, Vec3(1), {1, 1, 1, 1});
    // Plain frames: all the balls are then big enough for one version of the sphere (under
    // the edge pass the farthest ones take a coarser one, a mesh of its own).
    engine.Service<Renderer>().ForceSmoothing(AntiAliasing::None);
    WindowedRunSettings settings;
    settings.endFrames = 2;
    ASSERT_EQ(RunWindowed(engine, settings, {}), 0);
    const Renderer::Stats& stats = engine.FindService<Renderer>()->LastStats();
    EXPECT_EQ(stats.meshesDrawn, 80);
    EXPECT_EQ(stats.meshesCulled, 2);
    EXPECT_EQ(stats.drawCalls, 2) << "one instanced draw for the boxes, one for the balls";
}

TEST_F(RenderTest, ResizingTheWindowResizesTheScreenAndTheFrame) {
    Engine engine;
    MainCamera({0, 0, -10}, {0, 0, 0});
    Mesh("Red box", "box", {0, 0, 0}, Vec3(2), {1, 0, 0, 1});
    int frames = 0;
    WindowedRunSettings settings;
    settings.endFrames = 8;
    ASSERT_EQ(RunWindowed(engine, settings,
                          [&] {
                              if (++frames == 2) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 400, 300);
                              if (frames == 7) {
                                  EXPECT_TRUE(SaveScreenshot((dir / "wide.png").string()));
                              }
                              return true;
                          }),
              0);
    EXPECT_EQ(Screen::Width(), 400);
    EXPECT_EQ(Screen::Height(), 300);
    auto image = Shot("wide.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 400);
    EXPECT_EQ(image->height, 300);
    // The box stays square on the wider screen: the aspect follows the window.
    const Blob red = Find(*image, Red);
    EXPECT_NEAR(red.maxX - red.minX, red.maxY - red.minY, 3);
    EXPECT_NEAR(red.x, 200, 3);
    Screen::SetSize(540, 960);
}

TEST_F(RenderTest, F11TogglesFullScreen) {
    Engine engine;
    MainCamera({0, 0, -10}, {0, 0, 0});
    auto pressF11 = [] {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&key);
        key.type = SDL_KEYUP;
        SDL_PushEvent(&key);
    };
    int frames = 0;
    Vec2 fullSize{0}, backSize{0};
    bool sawKey = false;
    WindowedRunSettings settings;
    settings.endFrames = 40;
    ASSERT_EQ(RunWindowed(engine, settings,
                          [&] {
                              ++frames;
                              if (frames == 2 || frames == 21) pressF11();
                              if (Input::GetKeyDown("F11")) sawKey = true;
                              if (frames == 20) fullSize = Vec2(Screen::Width(), Screen::Height());
                              if (frames == 40) backSize = Vec2(Screen::Width(), Screen::Height());
                              return true;
                          }),
              0);
    EXPECT_TRUE(sawKey) << "the game sees F11 too";
    EXPECT_EQ(fullSize, Vec2(1280, 1024)) << "the whole virtual display";
    EXPECT_FALSE(Screen::FullScreen());
    EXPECT_EQ(backSize, Vec2(540, 960));
}

TEST_F(RenderTest, LoopEndsOnCloseOnQuitAndOnPerFrameAndPacesItself) {
    {
        Engine engine;
        int frames = 0;
        WindowedRunSettings settings;
        ASSERT_EQ(RunWindowed(engine, settings,
                              [&] {
                                  if (++frames == 3) {
                                      SDL_Event quit{};
                                      quit.type = SDL_QUIT;
                                      SDL_PushEvent(&quit);
                                  }
                                  return true;
                              }),
                  0);
        EXPECT_EQ(Time::FrameCount(), 3u) << "closing the window ends the loop before the next step";
    }
    {
        Engine engine;
        int frames = 0;
        ASSERT_EQ(RunWindowed(engine, {}, [&] {
                      if (++frames == 4) Engine::Get().RequestQuit();
                      return true;
                  }),
                  0);
        EXPECT_EQ(Time::FrameCount(), 4u);
    }
    {
        Engine engine;
        int frames = 0;
        ASSERT_EQ(RunWindowed(engine, {}, [&] { return ++frames < 5; }), 0);
        EXPECT_EQ(Time::FrameCount(), 4u);
    }
    {
        // The real clock: the loop sleeps rather than racing through 0.5 s of game time (a busy
        // machine only makes it slower, with fewer and longer frames).
        Engine engine;
        Screen::SetVSyncCount(0);
        WindowedRunSettings settings;
        settings.fps = 20;
        settings.endSeconds = 0.5;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(RunWindowed(engine, settings, {}), 0);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(wall, 0.45);
        EXPECT_GE(Time::TimeSinceStart(), 0.5);
        EXPECT_LE(Time::FrameCount(), 11u);
    }
    // A simulated clock: each frame's work takes `work`, the pacer sleeps the rest of 50 ms (the
    // first wait is a whole period), and game time follows the frame times it measures.
    using Clock = FramePacer::Clock;
    const struct {
        const char* what;
        int workMs;
        std::uint64_t frames;
        double sleepMs, gameTime;
    } clocks[] = {
        {"a quick machine sleeps out each frame", 5, 10, 45, 0.5},
        {"a machine slower than the frame rate sleeps only its first wait", 70, 8, 0, 0.05 + 0.05 + 6 * 0.07},
    };
    for (const auto& c : clocks) {
        Engine engine;
        Screen::SetVSyncCount(0);
        Clock::time_point now{};
        std::vector<double> sleeps;
        WindowedRunSettings settings;
        settings.fps = 20;
        settings.endSeconds = 0.5;
        settings.pacing = {[&] { return now; },
                           [&](Clock::time_point until) {
                               sleeps.push_back(std::chrono::duration<double, std::milli>(until - now).count());
                               now = until;
                           }};
        ASSERT_EQ(RunWindowed(engine, settings,
                              [&] {
                                  now += std::chrono::milliseconds(c.workMs);
                                  return true;
                              }),
                  0);
        EXPECT_EQ(Time::FrameCount(), c.frames) << c.what;
        EXPECT_NEAR(Time::TimeSinceStart(), c.gameTime, 1e-6) << c.what;
        ASSERT_EQ(sleeps.size(), c.sleepMs > 0 ? c.frames - 1 : 1u) << c.what;
        EXPECT_NEAR(sleeps[0], 50, 1e-3) << c.what;
        for (std::size_t i = 1; i < sleeps.size(); ++i) EXPECT_NEAR(sleeps[i], c.sleepMs, 1e-3) << c.what;
    }
    {
        // A fixed frame time: game time no longer depends on how long a frame really took.
        Engine engine;
        Clock::time_point now{};
        WindowedRunSettings settings;
        settings.endFrames = 6;
        settings.frameTime = 0.02;
        settings.pacing = {[&] { return now; }, [&](Clock::time_point until) { now = until; }};
        ASSERT_EQ(RunWindowed(engine, settings,
                              [&] {
                                  now += std::chrono::milliseconds(300);
                                  return true;
                              }),
                  0);
        EXPECT_EQ(Time::FrameCount(), 6u);
        EXPECT_NEAR(Time::TimeSinceStart(), 0.12, 1e-6);
    }
}

TEST_F(RenderTest, FailuresGiveAnExitCodeAndAClearLine) {
    {
        // No window yet: a screenshot has nothing to save.
        Engine engine;
        LogCapture log;
        EXPECT_FALSE(SaveScreenshot((dir / "none.png").string()));
        EXPECT_TRUE(log.Contains("there is no game window"));
    }
    {
        // A display that does not exist.
        setenv("DISPLAY", ":4321", 1);
        Engine engine;
        LogCapture log;
        EXPECT_EQ(RunWindowed(engine, {}, [] { return true; }), 1);
        EXPECT_TRUE(log.Contains("Cannot open the game window")) << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_EQ(Time::FrameCount(), 0u);
        setenv("DISPLAY", display.Name().c_str(), 1);
    }
    {
        // A frame that throws still lets the renderer free its GL objects before the window goes.
        Engine engine;
        EXPECT_THROW(RunWindowed(engine, {}, []() -> bool { throw std::runtime_error("broken frame"); }),
                     std::runtime_error);
        ASSERT_TRUE(engine.FindService<Renderer>());
        EXPECT_FALSE(engine.FindService<Renderer>()->GlReady());
    }
    {
        // A screenshot time after the end of the run is reported, not silently dropped.
        Engine engine;
        LogCapture log;
        WindowedRunSettings settings;
        settings.endFrames = 2;
        settings.screenshots = {{100, (dir / "late.png").string()}};
        EXPECT_EQ(RunWindowed(engine, settings, {}), 0);
        EXPECT_TRUE(log.Contains("not taken"));
        EXPECT_FALSE(std::filesystem::exists(dir / "late.png"));
    }
}

TEST_F(RenderTest, EdgesAreSmoothedAsEachSmoothingDoesAndTheUiStaysCrisp) {
    {
        Engine engine;
        auto window = Window::Open({});
        ASSERT_TRUE(window);
        Renderer& renderer = engine.Service<Renderer>();
        ASSERT_TRUE(renderer.AttachGl());
        EXPECT_EQ(renderer.Smoothing(), AntiAliasing::EdgePass) << "the virtual display draws in software";
        renderer.ReleaseGl();
    }
    for (AntiAliasing mode : {AntiAliasing::None, AntiAliasing::Multisample, AntiAliasing::EdgePass}) {
        SCOPED_TRACE(SmoothingName(mode));
        Engine engine;
        SlantedSquareAndBadge();
        engine.Service<Renderer>().ForceSmoothing(mode);
        auto image = ThirdFrame(engine, std::string("smooth-") + SmoothingName(mode) + ".png",
                                [&] { EXPECT_EQ(engine.FindService<Renderer>()->FrameSmoothing(), mode); });
        ASSERT_TRUE(image);
        // Along the square's slanted edges: pixels between black and white where it is smoothed.
        long between = 0;
        for (int row = 0; row < 700; ++row)
            for (int x = 0; x < image->width; ++x) {
                const int l = Luma(At(*image, x, row));
                if (l > 40 && l < 215) ++between;
            }
        if (mode == AntiAliasing::None) {
            EXPECT_EQ(between, 0);
        } else {
            EXPECT_GT(between, 300);
        }
        // The badge keeps every pixel of its checkerboard: the UI is never smoothed.
        long blended = 0;
        for (int row = 801; row < 859; ++row)
            for (int x = 221; x < 319; ++x) {
                const int v = At(*image, x, row).r;
                const bool pure = std::abs(v - 20) <= 3 || std::abs(v - 230) <= 3;
                const bool alternates = std::abs(v - At(*image, x + 1, row).r) > 150 &&
                                        std::abs(v - At(*image, x, row + 1).r) > 150;
                if (!pure || !alternates) ++blended;
            }
        EXPECT_EQ(blended, 0);
    }
}

TEST_F(RenderTest, AScreenshotIsTheFrameAsTheWindowShowsIt) {
    for (AntiAliasing mode : {AntiAliasing::None, AntiAliasing::Multisample, AntiAliasing::EdgePass}) {
        SCOPED_TRACE(SmoothingName(mode));
        Engine engine;
        SlantedSquareAndBadge();
        auto window = Window::Open({});
        ASSERT_TRUE(window);
        Renderer& renderer = engine.Service<Renderer>();
        renderer.ForceSmoothing(mode);
        ASSERT_TRUE(renderer.AttachGl());
        engine.Step(1.0f / 60);
        renderer.PresentToWindow(window->PixelWidth(), window->PixelHeight());
        // What the window is about to show, read back before the buffers swap.
        const int w = window->PixelWidth(), h = window->PixelHeight();
        std::vector<std::uint8_t> shown(static_cast<std::size_t>(w) * h * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
        window->SwapBuffers();
        auto saved = renderer.ReadFrame();
        renderer.ReleaseGl();
        ASSERT_TRUE(saved);
        ASSERT_EQ(saved->width, w);
        ASSERT_EQ(saved->height, h);
        long differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* a = &shown[(static_cast<std::size_t>(y) * w + x) * 4];
                const std::uint8_t* b = saved->Pixel(x, h - 1 - y);
                if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++differing;
            }
        EXPECT_EQ(differing, 0) << "the saved frame is the one shown, after the swap too";
    }
}

TEST_F(RenderTest, DoubleSidedMeshesAreLitOnTheSideTheyShow) {
    Engine engine;
    MainCamera({0, 0, -10}, {0, 0, 0});
    // Light from behind the camera, travelling along +z: faces turned to the camera are lit.
    Object("Sun", {0, 0, -20})->AddComponent<Light>()->SetAmbientColor({0.2f, 0.2f, 0.2f});
    const Material plain{{0.8f, 0.8f, 0.8f, 1}, false, false, true};
    MeshRenderer* front = Mesh("Front", "quad", {-1.5f, 0, 0}, Vec3(2), plain.color);
    front->SetMaterial(plain);
    MeshRenderer* back = Mesh("Back", "quad", {1.5f, 0, 0}, Vec3(2), plain.color);
    back->SetMaterial(plain);
    back->GameObject().SetEulerAngles({0, 180, 0});  // its front faces away: the camera sees its back
    auto image = ThirdFrame(engine, "sides.png");
    ASSERT_TRUE(image);
    Camera* camera = Camera::Main();
    const Vec3 f = camera->WorldToScreenPoint({-1.5f, 0, 0});
    const Vec3 b = camera->WorldToScreenPoint({1.5f, 0, 0});
    const Rgb lit = At(*image, int(f.x), 959 - int(f.y));
    const Rgb shown = At(*image, int(b.x), 959 - int(b.y));
    EXPECT_GT(lit.r, 0.8 * 0.2 * 255 + 60) << "the front is lit, not only ambient";
    EXPECT_NEAR(shown.r, lit.r, 3) << "the back, facing the light as well, is as bright";
}

TEST_F(RenderTest, SmallRoundShapesLookTheSameWithFewerTriangles) {
    // Rows of balls, pills and posts from near to far, drawn first as they come and then with
    // meshes that hold the full round shapes only. Plain frames show every outline as it is;
    // the edge pass spreads outlines over a pixel, so coarser shapes stand in longer there.
    const struct {
        const char* mesh;
        Vec4 color;
    } kinds[] = {{"sphere", {0.9f, 0.2f, 0.2f, 1}}, {"capsule", {0.2f, 0.8f, 0.3f, 1}}, {"cylinder", {0.2f, 0.3f, 0.9f, 1}}};
    std::map<AntiAliasing, long> coarseTriangles;
    for (AntiAliasing smoothing : {AntiAliasing::None, AntiAliasing::EdgePass}) {
        SCOPED_TRACE(SmoothingName(smoothing));
        const TwoDrawings drawn = DrawTwice(smoothing, "round", [&] {
            std::vector<MeshRenderer*> placed;
            for (int row = 0; row < 8; ++row)
                for (int k = 0; k < 3; ++k) {
                    const float size = 0.4f + 0.25f * float(row % 3);
                    placed.push_back(Mesh(kinds[k].mesh, kinds[k].mesh, {float(k) * 2.2f - 2.2f, 0, float(row) * 5},
                                          Vec3(size, size, size * 0.7f), kinds[k].color));
                    placed.back()->GameObject().SetEulerAngles({10.0f * float(row), 30.0f * float(k + row), 0});
                }
            return placed;
        });
        ASSERT_TRUE(drawn.asTheyCome && drawn.plain);
        coarseTriangles[smoothing] = drawn.trianglesAsTheyCome;
        EXPECT_LT(drawn.trianglesAsTheyCome * 2, drawn.trianglesPlain) << "far and small shapes take coarser versions";
        const auto [shapes, differing] = Compare(*drawn.asTheyCome, *drawn.plain);
        EXPECT_GT(shapes, 5000);
        Record("shapes", smoothing, {shapes, differing});
        EXPECT_LT(differing, shapes / 50) << "outlines move by no more than the smoothing spreads them";
    }
    EXPECT_LT(coarseTriangles[AntiAliasing::EdgePass] * 4, coarseTriangles[AntiAliasing::None] * 3)
        << "the edge pass lets coarser shapes stand in longer";
}

TEST_F(RenderTest, ThinBoxesFarOffLookTheSameAsCardsThroughTheirMiddle) {
    // Rows of thin plates (fins, planks) from near to far, turned every way, drawn first as
    // they come and then as boxes that have no cards to pass for them.
    for (AntiAliasing smoothing : {AntiAliasing::None, AntiAliasing::EdgePass}) {
        SCOPED_TRACE(SmoothingName(smoothing));
        const TwoDrawings drawn = DrawTwice(smoothing, "plates", [&] {
            std::vector<MeshRenderer*> placed;
            for (int row = 0; row < 10; ++row)
                for (int k = 0; k < 4; ++k) {
                    const float size = 0.5f + 0.3f * float((row + k) % 3);
                    placed.push_back(Mesh("Plate", "box", {float(k) * 2.0f - 3.0f, 0, float(row) * 4},
                                          Vec3(size, size * 0.02f, size * 0.7f), {0.9f, 0.8f, 0.2f, 1}));
                    placed.back()->GameObject().SetEulerAngles(
                        {25.0f * float(row + k), 40.0f * float(k + row), 15.0f * float(k)});
                }
            return placed;
        });
        ASSERT_TRUE(drawn.asTheyCome && drawn.plain);
        EXPECT_EQ(drawn.trianglesPlain, 40 * 12);
        EXPECT_LE(drawn.trianglesAsTheyCome, drawn.trianglesPlain - 15 * 10) << "far plates pass as cards of 2 triangles";
        EXPECT_GT(drawn.trianglesAsTheyCome, 2 * 40) << "near plates stay boxes";
        const auto [plates, differing] = Compare(*drawn.asTheyCome, *drawn.plain);
        EXPECT_GT(plates, 3000);
        Record("plates", smoothing, {plates, differing});
        // What differs is rims thinner than half a pixel, which a box shows as stray dots.
        EXPECT_LT(differing, plates / 25) << "the cards' outlines lie within half a pixel of the boxes'";
    }
}

TEST_F(RenderTest, MeshesHandedOverInPartsMakeTheSamePicture) {
    // Rows of overlapping balls in full from near to far, enough triangles for several parts:
    // far balls drawn in a later part must still hide behind near ones drawn in an earlier one.
    std::shared_ptr<Image> pictures[2];
    int parts[2] = {-1, -1};
    long triangles = 0;
    for (bool inParts : {false, true}) {
        Engine engine;
        MainCamera({0, 6, -12}, {20, 0, 0});
        Object("Sun", {0, 0, 0})->AddComponent<Light>();
        Renderer& renderer = engine.Service<Renderer>();
        renderer.ForceHandingOverInParts(inParts);
        for (int row = 0; row < 6; ++row)
            for (int k = 0; k < 5; ++k)
                InFullOnly(*Mesh("Ball", "sphere", {float(k) * 1.6f - 3.2f + 0.5f * float(row % 2), 0, float(row) * 1.5f},
                                 Vec3(2.0f), {0.2f + 0.15f * float(k), 0.9f - 0.12f * float(row), 0.4f, 1}));
        pictures[inParts] = ThirdFrame(engine, inParts ? "parts.png" : "whole.png");
        parts[inParts] = renderer.LastStats().partsHandedOver;
        triangles = renderer.LastStats().trianglesDrawn;
    }
    ASSERT_TRUE(pictures[0] && pictures[1]);
    EXPECT_EQ(parts[false], 0);
    EXPECT_GE(parts[true], 3) << triangles << " triangles";
    EXPECT_LE(parts[true], triangles / Renderer::TRIANGLES_PER_PART) << "a part holds some thousand triangles";
    long differing = 0;
    for (int y = 0; y < pictures[0]->height; ++y)
        for (int x = 0; x < pictures[0]->width; ++x) {
            const Rgb a = At(*pictures[0], x, y), b = At(*pictures[1], x, y);
            if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
        }
    EXPECT_EQ(differing, 0) << "handing the meshes over in parts changes nothing in the picture";
}

TEST_F(RenderTest, ASoftwareDriverGetsEachFrameShownOneStepLateAndAGpuAtOnce) {
    Engine engine;
    Camera* camera = MainCamera({0, 0, -10}, {0, 0, 0});
    auto window = Window::Open({});
    ASSERT_TRUE(window);
    Renderer& renderer = engine.Service<Renderer>();
    ASSERT_TRUE(renderer.AttachGl());
    const auto* driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    EXPECT_EQ(renderer.ShowsFramesLate(), DrawsInSoftware(driver ? driver : "")) << driver;
    EXPECT_EQ(renderer.HandsOverInParts(), DrawsInSoftware(driver ? driver : "")) << driver;
    // The colour in the middle of what the window shows.
    const auto onScreen = [&] {
        const auto rgb = test_support::ShownPixel(window->PixelWidth() / 2, window->PixelHeight() / 2);
        return rgb ? Rgb{(*rgb)[0], (*rgb)[1], (*rgb)[2]} : Rgb{-1, -1, -1};
    };
    const auto frame = [&](Vec4 colour) {
        camera->SetClearColor(colour);
        engine.Step(1.0f / 60);
        window->ShowFrame(renderer);
    };
    for (bool late : {true, false}) {
        SCOPED_TRACE(late ? "late" : "at once");
        renderer.ForceLateShowing(late);
        frame({1, 0, 0, 1});
        frame({0, 0, 1, 1});
        if (late) EXPECT_TRUE(Red(onScreen())) << "the frame before stays on screen while this one is drawn";
        else EXPECT_TRUE(Blue(onScreen()));
        frame({0, 1, 0, 1});
        if (late) EXPECT_TRUE(Blue(onScreen()));
        else EXPECT_TRUE(Green(onScreen()));
    }
    renderer.ReleaseGl();
}
