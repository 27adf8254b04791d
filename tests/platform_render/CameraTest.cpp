/*
 * Checks how a camera turns world points into screen and viewport points and back into rays, which
 * camera counts as the main one, and which settings are refused. Each test makes an Engine first,
 * then puts cameras into the active scene through MakeCamera, which gives them the main camera tag
 * unless told otherwise. The screen size is set on Screen rather than on the camera, so tests that
 * depend on pixels set it before they project. Expected values come from round trips or from plain
 * trigonometry.
 */
#include "platform/base/Log.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/input/Screen.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

using namespace eng;

namespace {

// Compares axis by axis, so eps bounds the error of each coordinate and not the distance between
// the points.
void ExpectNear(Vec3 a, Vec3 b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The camera sits on an object created by the active scene. Tests use the plain pointer and remove
// the object through Scene::Destroy, without deleting the camera themselves.
Camera* MakeCamera(Vec3 position, Vec3 euler, const char* tag = Camera::MAIN_CAMERA_TAG) {
    SceneObject* o = Scene::Active().CreateObject("Camera");
    o->SetTag(tag);
    o->SetPosition(position);
    o->SetEulerAngles(euler);
    return o->AddComponent<Camera>();
}

// Distance from a point to the line of a ray, and how far along the ray its foot lies.
std::pair<float, float> OffRay(const Ray& ray, Vec3 p) {
    // The dot product is a distance only because the ray direction has length 1, which the
    // round-trip test checks as well. From the origin along +z, the point (3, 0, 4) gives along 4
    // and off 3.
    const float along = glm::dot(p - ray.origin, ray.direction);
    return {glm::length(p - ray.GetPoint(along)), along};
}

struct Placement {
    Vec3 position, euler;
    // Vertical angle in degrees; width and height below are in pixels.
    float fov;
    int width, height;
};

}  // namespace

TEST(Camera, ProjectedPointLiesOnTheRayCastBackThroughIt) {
    const Placement placements[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, 540, 960},
        {{0, 12, -9}, {50, 0, 0}, 45, 540, 960},     // the farm camera: behind and above, looking down
        {{3, -2, 7}, {10, 135, 20}, 75, 1280, 720},  // rolled, landscape
        {{-40, 5, 100}, {-30, 270, 0}, 20, 300, 300},
    };
    const Vec3 points[] = {{0, 0, 5}, {1, 2, 8}, {-3, 0.5f, 20}, {0.1f, -4, 3}};
    Engine engine;
    for (const Placement& pl : placements) {
        Screen::SetSize(pl.width, pl.height);
        Camera* camera = MakeCamera(pl.position, pl.euler);
        camera->SetFieldOfView(pl.fov);
        for (Vec3 local : points) {
            // Points given in front of the camera, in its own frame.
            const Vec3 world = camera->GameObject().TransformPoint(local);
            // x and y are pixels, z is depth along the camera's forward axis and not the straight
            // distance: local (1, 2, 8) must give 8, though it is about 8.31 away.
            const Vec3 screen = camera->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.z, local.z, 1e-3f) << "z is the depth in front of the camera";
            const Ray ray = camera->ScreenPointToRay(Vec2(screen));
            const auto [off, along] = OffRay(ray, world);
            // The tolerance grows with distance, since float error does too: the point (-3, 0.5,
            // 20) may lie about 0.02 off the ray.
            EXPECT_LT(off, 1e-3f * glm::length(local));
            EXPECT_GT(along, 0.0f);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            EXPECT_NEAR(camera->WorldToScreenPoint(ray.origin).z, camera->NearClipPlane(), 1e-4f)
                << "rays start on the near plane";
            ExpectNear(camera->ScreenToWorldPoint(screen), world, 2e-3f * glm::length(local));
        }
        // One camera at a time: this one is destroyed and a frame is run before the next placement
        // makes its own.
        Scene::Active().Destroy(&camera->GameObject());
        engine.Step(1.0f / 60);
    }
}

TEST(Camera, CentreOfTheScreenIsStraightAhead) {
    Engine engine;
    Screen::SetSize(540, 960);
    Camera* camera = MakeCamera({2, 10, -6}, {40, 30, 0});
    const Vec3 forward = camera->GameObject().Forward();
    const Ray ray = camera->ScreenPointToRay({270, 480});
    ExpectNear(ray.direction, forward, 1e-5f);
    // Forward has length 1, so 25 steps along it is also a depth of 25, and the point must land on
    // the middle pixel, half of 540 by 960.
    const Vec3 ahead = camera->GameObject().Position() + forward * 25.0f;
    ExpectNear(camera->WorldToScreenPoint(ahead), {270, 480, 25}, 1e-3f);
    ExpectNear(camera->WorldToViewportPoint(ahead), {0.5f, 0.5f, 25}, 1e-5f);
}

TEST(Camera, FieldOfViewIsVerticalAndSetsTheScreenEdges) {
    Engine engine;
    Screen::SetSize(540, 960);
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    for (float fov : {30.0f, 60.0f, 90.0f}) {
        camera->SetFieldOfView(fov);
        // Half the visible height at depth 1. At 90 degrees t is 1, so at depth 10 the top edge is
        // at y = 10 and the right edge at 0.5625 * 10 = 5.625.
        const float t = std::tan(fov * DEG2RAD / 2);
        const float aspect = 540.0f / 960.0f;
        const float d = 10;
        ExpectNear(camera->WorldToScreenPoint({0, t * d, d}), {270, 960, d}, 1e-2f);   // top edge
        ExpectNear(camera->WorldToScreenPoint({0, -t * d, d}), {270, 0, d}, 1e-2f);    // bottom edge
        ExpectNear(camera->WorldToScreenPoint({t * aspect * d, 0, d}), {540, 480, d}, 1e-2f);  // right edge
        ExpectNear(camera->WorldToScreenPoint({-t * aspect * d, 0, d}), {0, 480, d}, 1e-2f);   // left edge
        // The ray through the top edge is tilted by half the field of view.
        const Ray top = camera->ScreenPointToRay({270, 960});
        EXPECT_NEAR(std::acos(glm::dot(top.direction, Vec3(0, 0, 1))) * RAD2DEG, fov / 2, 1e-3f);
        // The angle from acos is the same for a ray tilted up or down, so the sign of y has to be
        // checked separately.
        EXPECT_GT(top.direction.y, 0);
    }
}

TEST(Camera, WorldRightIsScreenRightAndTheAspectFollowsTheScreen) {
    Engine engine;
    Screen::SetSize(540, 960);
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_GT(camera->WorldToScreenPoint({1, 0, 10}).x, 270);  // +x is right of centre
    EXPECT_GT(camera->WorldToScreenPoint({0, 1, 10}).y, 480);  // +y is above it
    EXPECT_LT(camera->WorldToScreenPoint({0, 0, -10}).z, 0);   // behind the camera

    // Turned to face +x (yaw 90), the camera's right is world -z.
    camera->GameObject().SetEulerAngles({0, 90, 0});
    EXPECT_GT(camera->WorldToScreenPoint({10, 0, -1}).x, 270);
    EXPECT_NEAR(camera->WorldToScreenPoint({10, 0, 0}).z, 10, 1e-4f);

    // A wider screen sees more to the side at the same vertical field of view.
    camera->GameObject().SetEulerAngles({0, 0, 0});
    const Vec3 p{3, 0, 10};
    // The point's offset from the viewport centre at 0.5 is divided by the aspect. Going from
    // 0.5625 to 2 shrinks that offset to about 0.28 of what it was, so x must fall while staying
    // right of the centre.
    const float narrow = camera->WorldToViewportPoint(p).x;
    Screen::SetSize(1920, 960);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    EXPECT_LT(camera->WorldToViewportPoint(p).x, narrow);
    EXPECT_NEAR(camera->WorldToScreenPoint({0, 0, 10}).x, 960, 1e-3f);
    // The size belongs to Screen and not to this camera, so the portrait size is put back before
    // the test ends.
    Screen::SetSize(540, 960);
}

TEST(Camera, MainIsTheFirstActiveCameraTaggedMainCamera) {
    Engine engine;
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* untagged = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* first = MakeCamera({1, 0, 0}, {0, 0, 0});
    Camera* second = MakeCamera({2, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::Main(), first);

    first->GameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), second);
    first->GameObject().SetActive(true);
    // Here both objects are active and only the components are switched off, so the null result
    // comes from SetEnabled alone.
    second->SetEnabled(false);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr) << "disabled cameras do not count";
    // The first camera stays disabled from here to the end, so it cannot win any of the later
    // checks.
    second->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), second);

    // A camera under an inactive parent does not count; retagging is seen at once.
    SceneObject* parent = Scene::Active().CreateObject("Rig");
    second->GameObject().SetParent(parent);
    parent->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    untagged->GameObject().SetTag(Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(Camera::Main(), untagged);

    // Checked before any frame is run: the destroyed camera must stop counting straight away,
    // while second is still hidden by its inactive parent.
    Scene::Active().Destroy(&untagged->GameObject());
    EXPECT_EQ(Camera::Main(), nullptr) << "a destroyed camera reads as none at once";
    parent->SetActive(true);
    engine.Step(1.0f / 60);
    EXPECT_EQ(Camera::Main(), second);
}

TEST(Camera, TemplateFieldsAreCheckedAndApplied) {
    Engine engine;
    // Loads into a camera that is attached to no object and returns the values as a tuple, because
    // the camera itself is gone when the lambda ends.
    auto load = [](const char* text) {
        const nlohmann::json j = nlohmann::json::parse(text);
        Camera c;
        c.LoadFields(Fields(j, "test.json: Cam (Camera)"));
        return std::make_tuple(c.FieldOfView(), c.NearClipPlane(), c.FarClipPlane(), c.ClearColor());
    };
    const auto [fov, nearPlane, farPlane, clear] =
        load(R"({"fieldOfView": 40, "nearClipPlane": 0.5, "farClipPlane": 300, "clearColor": "#336699"})");
    EXPECT_FLOAT_EQ(fov, 40);
    EXPECT_FLOAT_EQ(nearPlane, 0.5f);
    EXPECT_FLOAT_EQ(farPlane, 300);
    // Green is 0x66, which is 102 of 255, or 0.4.
    EXPECT_NEAR(clear.y, 0.4f, 1e-3f);
    for (const char* bad : {R"({"fieldOfView": 0})", R"({"fieldOfView": 200})", R"({"nearClipPlane": -1})",
                            R"({"nearClipPlane": 5, "farClipPlane": 2})", R"({"fieldOfView": "wide"})"}) {
        // Loading has to throw, so reaching ADD_FAILURE means a bad value was accepted. The
        // message must also carry the label given to Fields, so that a content author can find the
        // template.
        try {
            load(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("test.json: Cam (Camera)"), std::string::npos) << e.what();
        }
    }
}

TEST(Camera, BadClipPlanesAreRefusedAtRunTime) {
    Engine engine;
    Camera* camera = MakeCamera({0, 0, 0}, {0, 0, 0});
    LogCapture log;
    // The first pair breaks near < far and the second breaks 0 < near. Both planes must keep the
    // values the camera started with; a half-applied first call would leave near at 2.
    camera->SetClipPlanes(2, 1);
    camera->SetClipPlanes(0, 10);
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), 0.3f);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 1000);
    EXPECT_TRUE(log.Contains("0 < near < far"));
    camera->SetClipPlanes(1, 50);
    EXPECT_FLOAT_EQ(camera->NearClipPlane(), 1);
    EXPECT_FLOAT_EQ(camera->FarClipPlane(), 50);
}
