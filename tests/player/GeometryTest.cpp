/*
 * Checks the player's geometry, search, curve and list helpers against small inputs whose answers
 * can be worked out by hand. Tests that need scene objects build their own engine and take its
 * scene, so no object carries over from one test to the next; the others pass plain values to
 * static functions. Exact comparison is used where a result must equal an input, and a tolerance
 * where rotation or projection rounds.
 */
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "player/ArrayHelper.h"
#include "player/MyBezier.h"
#include "player/TransformHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using eng::Vec2;
using eng::Vec3;

namespace {
// Ordering looks at key alone, while equality also compares tag, so the tag reveals which of two
// items with equal keys came out.
struct Item {
    int key = 0;
    std::string tag;
    bool operator==(const Item&) const = default;
};
const ArrayHelper::SelectHandle<Item, int> KEY = [](const Item& i) { return i.key; };
}  // namespace

TEST(Geometry, DirectChildWinsOverADeeperNamesake) {
    eng::Engine engine;
    eng::Scene& scene = engine.GetScene();
    eng::SceneObject* root = scene.CreateObject("Root");
    eng::SceneObject* first = scene.CreateObject("First", root);
    eng::SceneObject* deep = scene.CreateObject("Target", first);
    EXPECT_EQ(TransformHelper::FindChildByRecursion(root, "Target"), deep);
    eng::SceneObject* direct = scene.CreateObject("Target", root);  // later child, but direct
    // First precedes the direct child among the siblings, so a plain depth-first walk would still
    // return deep here.
    EXPECT_EQ(TransformHelper::FindChildByRecursion(root, "Target"), direct);
    eng::SceneObject* second = scene.CreateObject("Second", root);
    // The inner call runs first: Mid is made under Second and becomes the parent of Only, three
    // levels below the root.
    scene.CreateObject("Only", scene.CreateObject("Mid", second));
    EXPECT_NE(TransformHelper::FindChildByRecursion(root, "Only"), nullptr);
    EXPECT_EQ(TransformHelper::FindChildByRecursion(root, "Nowhere"), nullptr);
    // A path is tried below every object of the walk, so it is found under a deeper child too.
    EXPECT_EQ(TransformHelper::FindChildByRecursion(root, "Mid/Only"), second->Find("Mid/Only"));
}

TEST(Geometry, LookAtTargetEasesAndIgnoresItsOwnPosition) {
    eng::Engine engine;
    eng::SceneObject* o = engine.GetScene().CreateObject("Fish");
    const eng::Quat before = o->Rotation();
    // A target at the object's own position gives a zero direction, which has no heading, so the
    // rotation must stay exactly as it was.
    TransformHelper::LookAtTarget(o->Position(), o, 0.5f);
    EXPECT_EQ(o->Rotation(), before);
    TransformHelper::LookAtTarget({10, 0, 0}, o, 1.0f);
    EXPECT_NEAR(o->Forward().x, 1, 1e-5);
    // The full turn above already faces the target; without this reset the half step would have
    // nothing left to turn.
    o->SetRotation(eng::IDENTITY_ROTATION);
    TransformHelper::LookAtTarget({10, 0, 0}, o, 0.5f);
    EXPECT_NEAR(o->EulerAngles().y, 45, 1e-3);  // halfway (nlerp of a 90° turn lands on 45°)
}

TEST(Geometry, BezierEndsAndTcircle) {
    const Vec3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 0), p3(4, 0, 1);
    EXPECT_EQ(TransformHelper::BezierPoint(0, p0, p1, p2, p3), p0);
    EXPECT_EQ(TransformHelper::BezierPoint(1, p0, p1, p2, p3), p3);
    double radius = 0;
    // The right angle sits at the origin, so the centre is the midpoint of (2, 0) and (0, 2), and
    // the radius is its distance to a corner, the root of 2.
    const Vec2 c = TransformHelper::Tcircle({0, 0}, {2, 0}, {0, 2}, radius);
    EXPECT_FLOAT_EQ(c.x, 1);
    EXPECT_FLOAT_EQ(c.y, 1);
    EXPECT_NEAR(radius, std::sqrt(2.0), 1e-9);
    // Points on one line have no circle. The radius of -1 is the signal, since (0, 0) could also
    // be a real centre.
    const Vec2 none = TransformHelper::Tcircle({0, 0}, {1, 1}, {2, 2}, radius);
    EXPECT_EQ(none, Vec2(0, 0));
    EXPECT_EQ(radius, -1);
}

TEST(Geometry, EpochSecondsAndFlattening) {
    using namespace std::chrono;
    EXPECT_EQ(TransformHelper::TimeSpanToDateTime(86400), sys_days{year{1970} / 1 / 2});
    EXPECT_EQ(TransformHelper::TransToYZero({1, 2, 3}), Vec3(1, 0, 3));
    EXPECT_EQ(TransformHelper::TransToTargetY({1, 2, 3}, 7), Vec3(1, 7, 3));
}

TEST(Geometry, ArrayHelperOrderingIsNotStableAndExtremesPreferTheFirst) {
    std::vector<Item> a{{2, "a"}, {2, "b"}, {1, ""}};
    ArrayHelper::OrderBy(a, KEY);
    // The 1 trades places with the first 2, which leaves "b" ahead of "a"; a stable sort would
    // give "a" first and fail.
    EXPECT_EQ(a, (std::vector<Item>{{1, ""}, {2, "b"}, {2, "a"}}));
    ArrayHelper::OrderByDescending(a, KEY);
    EXPECT_EQ(a.front().key, 2);
    EXPECT_EQ(ArrayHelper::Max(std::vector<Item>{{3, "a"}, {1, ""}, {3, "b"}}, KEY).tag, "a");
    EXPECT_EQ(ArrayHelper::Min(std::vector<Item>{{1, "a"}, {2, ""}, {1, "b"}}, KEY).tag, "a");
    const ArrayHelper::FindHandle<Item> big = [](const Item& i) { return i.key > 5; };
    // A miss yields a default Item, which a caller can't tell from a stored element with key 0 and
    // an empty tag.
    EXPECT_EQ(ArrayHelper::Find(a, big), Item{});
    EXPECT_TRUE(ArrayHelper::FindAll(a, big).empty());
    EXPECT_EQ(ArrayHelper::Select(a, KEY).size(), a.size());
}

TEST(Geometry, TrackPointsKeepTheirEnds) {
    const std::vector<Vec3> two{{0, 0, 0}, {10, 0, 0}};
    const auto points = MyBezier::GetTrackPoint(two);
    // Asserted rather than expected, because front() and back() on an empty vector are undefined.
    ASSERT_EQ(points.size(), 20u);
    EXPECT_EQ(points.front(), two.front());
    EXPECT_EQ(points.back(), two.back());
    for (std::size_t i = 1; i < points.size(); ++i) EXPECT_GT(points[i].x, points[i - 1].x);
    // A closed loop wraps its control points instead of mirroring them.
    const std::vector<Vec3> loop{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 0}};
    // Equal first and last points make the loop closed. The extra control before the start is then
    // loop[2], the last distinct point, and the one after the end is loop[1].
    const auto controls = MyBezier::PathControlPointGenerator(loop);
    EXPECT_EQ(controls.front(), loop[2]);
    EXPECT_EQ(controls.back(), loop[1]);
}

TEST(Geometry, LimitPosAtTheNearLeftCorner) {
    eng::Engine engine;
    eng::Layers::SetTable({{"Default", 0}, {"BorderCheck", 16}});
    eng::Scene& scene = engine.GetScene();
    eng::SceneObject* cam = scene.CreateObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    cam->SetPosition({0, 30, -30});
    // From 30 up and 30 back, a 45° downward tilt aims the view's centre at the world origin.
    cam->SetEulerAngles({45, 0, 0});
    eng::SceneObject* ground = scene.CreateObject("Ground");
    ground->SetLayer(16);
    auto* box = ground->AddComponent<eng::BoxCollider>();
    box->SetSize({1000, 1, 1000});
    // The box is 1 high, so lowering it by half puts its top face at y = 0.
    ground->SetPosition({0, -0.5f, 0});
    engine.Step(0.02f);

    const auto b = TransformHelper::GetScreenBorder(10);
    EXPECT_LT(b[0].z, b[1].z);        // near edge below the far edge
    // Corners run near left, far left, far right, near right. Both differences are left minus
    // right and so negative, which makes the smaller one the wider edge.
    EXPECT_LT(b[1].x - b[2].x, b[0].x - b[3].x);  // the far edge is wider: a trapezoid
    eng::SceneObject* player = scene.CreateObject("Player");
    // Starts beyond the left and the near border at once, so both x and z must be pulled back, to
    // corner 0, while y stays.
    player->SetPosition({-500, 0, b[0].z - 5});
    TransformHelper::LimitPos(player);
    EXPECT_NEAR(player->Position().x, b[0].x, 1e-3);
    EXPECT_NEAR(player->Position().z, b[0].z, 1e-3);
    EXPECT_FLOAT_EQ(player->Position().y, 0);
}
