// Colliders follow their object's world transform: position, rotation and scale, also
// inherited from parents, and exact contacts for turned boxes.
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include <glm/gtc/epsilon.hpp>

using namespace physics_test;
using eng::Vec3;

namespace {

::testing::AssertionResult Near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    if (glm::all(glm::epsilonEqual(actual, expected, tolerance))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// A tiny probe with a body: touching it means the point lies inside the other box.
eng::SceneObject* PointProbe(Vec3 at) { return MakeBox("probe", {.position = at, .size = Vec3(0.02f), .body = true}); }

struct TurnedWallCase {
    const char* name;
    float yaw;
    Vec3 point;
    bool touches;
};
void PrintTo(const TurnedWallCase& c, std::ostream* os) { *os << c.name; }

class TurnedWall : public ::testing::TestWithParam<TurnedWallCase> {};

TEST_P(TurnedWall, TouchesExactlyWhereTheTurnedBoxIs) {
    const TurnedWallCase& c = GetParam();
    std::vector<std::string> log;
    eng::Engine engine;
    // A thin wall, 4 long on its own x, 0.2 thick on its own z.
    eng::SceneObject* wall = MakeBox("wall", {.size = Vec3(4, 1, 0.2f), .trigger = true});
    wall->SetEulerAngles(Vec3(0, c.yaw, 0));
    Listen(wall, log);
    PointProbe(c.point);
    FixedSteps(engine, 1);
    EXPECT_EQ(!log.empty(), c.touches);
    // Every point of the table lies inside the wall's world bounds, so only the exact test
    // can tell the misses apart.
    EXPECT_TRUE(wall->GetComponent<eng::BoxCollider>()->Bounds().Contains(c.point) || c.yaw == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Points, TurnedWall,
    ::testing::Values(TurnedWallCase{"StraightMissesOffItsFace", 0, Vec3(1, 0, 1), false},
                      TurnedWallCase{"StraightTouchesAlongItsLength", 0, Vec3(1.5f, 0, 0), true},
                      // Yaw 45 lays the wall's own x along (1, 0, -1).
                      TurnedWallCase{"TurnedTouchesOnItsDiagonal", 45, Vec3(1, 0, -1), true},
                      TurnedWallCase{"TurnedMissesInsideItsBounds", 45, Vec3(1, 0, 1), false},
                      TurnedWallCase{"TurnedBackTouchesTheOtherDiagonal", -45, Vec3(1, 0, 1), true},
                      TurnedWallCase{"TurnedMissesJustPastItsFace", 45, Vec3(0.1f, 0, 0.1f), false}),
    [](const auto& param) { return std::string(param.param.name); });

// Two fish-sized cubes, the second turned about y, its centre at `offset` from the first's.
// Whether they touch is plain geometry; the table runs from cubes deep in each other, through
// the band where only their exact shapes decide, to cubes far apart with overlapping bounds.
struct CubePairCase {
    const char* name;
    float yawA;
    float yawB;
    Vec3 offset;
    bool touches;
};
void PrintTo(const CubePairCase& c, std::ostream* os) { *os << c.name; }

class CubePair : public ::testing::TestWithParam<CubePairCase> {};

TEST_P(CubePair, TouchExactlyWhenTheirShapesOverlap) {
    const CubePairCase& c = GetParam();
    std::vector<std::string> log;
    eng::Engine engine;
    eng::SceneObject* a = MakeBox("a", {.trigger = true});
    a->SetEulerAngles(Vec3(0, c.yawA, 0));
    Listen(a, log);
    eng::SceneObject* b = MakeBox("b", {.position = c.offset, .body = true});
    b->SetEulerAngles(Vec3(0, c.yawB, 0));
    FixedSteps(engine, 1);
    EXPECT_EQ(!log.empty(), c.touches);
    // Their world bounds overlap in every case, so the broadphase leaves each to the test.
    EXPECT_TRUE(a->GetComponent<eng::BoxCollider>()->Bounds().Intersects(b->GetComponent<eng::BoxCollider>()->Bounds()));
}

// Unit cubes: spheres of radius 0.5 fit inside, spheres of radius 0.866 hold them. Straight
// against turned by 45 degrees along x, they touch up to 0.5 + 0.707 = 1.207 apart; both
// turned, corner to corner, up to 1.414; both turned the same way and side by side along the
// diagonal, up to 1 apart.
INSTANTIATE_TEST_SUITE_P(
    Offsets, CubePair,
    ::testing::Values(CubePairCase{"DeepInEachOther", 0, 45, Vec3(0.98f, 0, 0), true},
                      CubePairCase{"CornerIntoAFace", 0, 45, Vec3(1.19f, 0, 0), true},
                      // The corner passes beside the face's edge, 0.045 clear of it.
                      CubePairCase{"CornerBesideAFaceEdge", 0, 45, Vec3(1.15f, 0, 0.62f), false},
                      CubePairCase{"CornerToCornerTouching", 45, 45, Vec3(1.40f, 0, 0), true},
                      CubePairCase{"DiagonalNearlyApart", 45, 45, Vec3(1.2f, 0, 1.2f), false},
                      CubePairCase{"DiagonalFarApart", 45, 45, Vec3(1.4f, 0, 1.4f), false},
                      CubePairCase{"EdgeToEdgeOnTheDiagonal", 0, 0, Vec3(0.99f, 0, 0.99f), true}),
    [](const auto& param) { return std::string(param.param.name); });

// A box round its object's origin takes its centre from the object's kept world position:
// it must be the transformed centre to the bit, wherever the object stands (on an axis's
// zero too) and whatever the box's own centre.
TEST(ColliderShape, TheBoxCentreIsTheTransformedCentreToTheBit) {
    eng::Engine engine;
    eng::SceneObject* pond = MakeBox("pond", {.position = Vec3(-6, 0.5f, -18)});
    pond->SetEulerAngles(Vec3(0, 30, 0));
    struct Case {
        Vec3 position;
        Vec3 centre;
        bool underPond;
    };
    const Case cases[] = {{Vec3(1.5f, -2, 3), Vec3(0), true},   {Vec3(0, -2, 3), Vec3(0), false},
                          {Vec3(-0.0f, 0, 0), Vec3(0), false},  {Vec3(2, 0, -1), Vec3(0), true},
                          {Vec3(1, 2, 3), Vec3(0, 0.5f, 0), true}, {Vec3(0, 0, 0), Vec3(-0.0f), true}};
    for (const Case& c : cases) {
        eng::SceneObject* fish = MakeBox("fish", {.parent = c.underPond ? pond : nullptr});
        fish->SetLocalPosition(c.position);
        auto* box = fish->GetComponent<eng::BoxCollider>();
        box->SetCenter(c.centre);
        const Vec3 centre = box->WorldBox().center;
        const Vec3 transformed = fish->TransformPoint(c.centre);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(centre[axis]), std::bit_cast<std::uint32_t>(transformed[axis]))
                << "at (" << c.position.x << ", " << c.position.y << ", " << c.position.z << "), axis " << axis;
        eng::Scene::Active().Destroy(fish);
    }
}

TEST(ColliderShape, ScaledParentGrowsItsChildsCollider) {
    std::vector<std::string> log;
    eng::Engine engine;
    eng::SceneObject* holder = eng::Scene::Active().CreateObject("holder");
    eng::SceneObject* crate = MakeBox("crate", {.size = Vec3(1), .trigger = true, .parent = holder});
    Listen(crate, log);
    PointProbe(Vec3(1.2f, 0, 0));
    FixedSteps(engine, 1);
    EXPECT_TRUE(log.empty());

    holder->SetLocalScale(Vec3(3));  // the crate now reaches 1.5 from its centre
    FixedSteps(engine, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"crate enter probe"}));
    EXPECT_TRUE(Near(crate->GetComponent<eng::BoxCollider>()->Bounds().extents, Vec3(1.5f)));

    holder->SetLocalScale(Vec3(1));
    log.clear();
    FixedSteps(engine, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"crate exit probe"}));

    // Moving the parent carries the child's box along.
    holder->SetPosition(Vec3(1.2f, 0, 0));
    log.clear();
    FixedSteps(engine, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"crate enter probe"}));
}

TEST(ColliderShape, ResizingARegisteredColliderTakesEffect) {
    std::vector<std::string> log;
    eng::Engine engine;
    eng::SceneObject* crate = MakeBox("crate", {.trigger = true});
    Listen(crate, log);
    PointProbe(Vec3(0, 0, 2));
    FixedSteps(engine, 1);
    EXPECT_TRUE(log.empty());
    auto* box = crate->GetComponent<eng::BoxCollider>();
    box->SetSize(Vec3(1, 1, 5));
    FixedSteps(engine, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"crate enter probe"}));
    box->SetSize(Vec3(1));
    box->SetCenter(Vec3(0, 0, 2));
    FixedSteps(engine, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"crate enter probe", "crate stay probe"}));
}

TEST(ColliderShape, WorldBoundsOfATurnedScaledOffsetBox) {
    eng::Engine engine;
    eng::SceneObject* o = eng::Scene::Active().CreateObject("o");
    auto* box = o->AddComponent<eng::BoxCollider>();
    box->SetSize(Vec3(2, 1, 1));
    box->SetCenter(Vec3(1, 0, 0));
    o->SetPosition(Vec3(10, 0, 0));
    o->SetEulerAngles(Vec3(0, 90, 0));  // own +x now points to world -z
    o->SetLocalScale(Vec3(2));
    const eng::Bounds b = box->Bounds();
    EXPECT_TRUE(Near(b.center, Vec3(10, 0, -2)));
    EXPECT_TRUE(Near(b.extents, Vec3(1, 1, 2)));
    EXPECT_TRUE(Near(b.Min(), Vec3(9, -1, -4)));
    EXPECT_TRUE(Near(b.Max(), Vec3(11, 1, 0)));

    // A box turned 45 degrees about y reaches further along x and z than its half sizes.
    o->SetLocalScale(Vec3(1));
    box->SetCenter(Vec3(0));
    box->SetSize(Vec3(2));
    o->SetEulerAngles(Vec3(0, 45, 0));
    EXPECT_TRUE(Near(box->Bounds().extents, Vec3(std::sqrt(2.0f), 1, std::sqrt(2.0f))));
    // A mirrored scale still gives positive extents.
    o->SetEulerAngles(Vec3(0));
    o->SetLocalScale(Vec3(-1, 1, 1));
    EXPECT_TRUE(Near(box->Bounds().extents, Vec3(1)));
}

TEST(Bounds, ContainsAndIntersects) {
    const eng::Bounds unit(Vec3(0), Vec3(1));
    EXPECT_TRUE(unit.Contains(Vec3(0)));
    EXPECT_TRUE(unit.Contains(Vec3(1, -1, 1)));  // corners count
    EXPECT_FALSE(unit.Contains(Vec3(1.01f, 0, 0)));
    EXPECT_FALSE(unit.Contains(Vec3(0, 0, -1.01f)));
    EXPECT_TRUE(unit.Intersects(eng::Bounds(Vec3(1.9f, 0, 0), Vec3(1))));
    EXPECT_TRUE(unit.Intersects(eng::Bounds(Vec3(0.2f), Vec3(0.1f))));  // inside
    EXPECT_FALSE(unit.Intersects(eng::Bounds(Vec3(0, 2.1f, 0), Vec3(1))));
    EXPECT_FALSE(unit.Intersects(eng::Bounds(Vec3(1.5f, 1.5f, 5), Vec3(1))));  // apart on z only
    eng::Bounds grown = unit;
    grown.Encapsulate(Vec3(3, 0, 0));
    EXPECT_TRUE(Near(grown.Min(), Vec3(-1)));
    EXPECT_TRUE(Near(grown.Max(), Vec3(3, 1, 1)));
    EXPECT_TRUE(Near(eng::Bounds::FromMinMax(Vec3(0), Vec3(2, 4, 6)).center, Vec3(1, 2, 3)));
}

TEST(ColliderShape, ZeroScaleIsHarmless) {
    std::vector<std::string> log;
    eng::Engine engine;
    eng::SceneObject* fish = MakeBox("fish", {.trigger = true, .body = true});
    Listen(fish, log);
    MakeBox("zone", {.size = Vec3(4), .trigger = true});
    FixedSteps(engine, 1);
    fish->SetLocalScale(Vec3(0));  // fish shrink to nothing before they are recycled
    FixedSteps(engine, 2);
    fish->SetLocalScale(Vec3(1));
    FixedSteps(engine, 1);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "fish enter zone");
}

}  // namespace
