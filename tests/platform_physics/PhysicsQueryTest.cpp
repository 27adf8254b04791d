// Ray casts and box overlap queries: layer masks, distance limits, nearest hits, triggers,
// turned boxes, and transforms moved since the last fixed step.
#include "PhysicsTestSupport.h"

#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace physics_test;
using eng::Physics;
using eng::RaycastHit;
using eng::Vec3;

namespace {

constexpr int GROUND = 8;
constexpr int FISH = 9;

// No cast in these tests is preceded by a step unless the test makes one itself, so the queries
// must work on colliders as they stand right after creation.
class PhysicsQuery : public ::testing::Test {
protected:
    // The body runs after the members are initialised, so the mask set here is not overwritten by
    // the 0 below. The table has to be set before the mask is built, because the mask is asked for
    // by layer name.
    PhysicsQuery() {
        eng::Layers::SetTable({{"Default", 0}, {"Ground", GROUND}, {"Fish", FISH}});
        groundMask = eng::Layers::Mask({"Ground"});
    }

    eng::Engine engine;
    std::uint32_t groundMask = 0;

    // Passes the trigger flag on explicitly, since BoxSpec makes triggers by default while most
    // queries here want solid boxes. No body is added: a query finds a collider without one.
    eng::SceneObject* Box(const std::string& name, Vec3 at, Vec3 size, int layer, bool trigger = false) {
        eng::SceneObject* o = MakeBox(name, {.position = at, .size = size, .trigger = trigger});
        o->SetLayer(layer);
        return o;
    }
    // A floor tile whose top face is at y = 0.
    eng::SceneObject* Floor(const std::string& name = "floor", Vec3 at = Vec3(0, -0.5f, 0)) {
        return Box(name, at, Vec3(10, 1, 10), GROUND);
    }
};

// The ray starts 5 above the top face and points straight down, so the distance is 5 and x and z
// keep their starting values.
TEST_F(PhysicsQuery, RayDownFindsTheFloor) {
    eng::SceneObject* floor = Floor();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 5, 2), Vec3(0, -1, 0), 10, groundMask, &hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.object, floor);
    EXPECT_EQ(hit.collider, floor->GetComponent<eng::BoxCollider>());
    // A direction need not be unit length.
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 5, 2), Vec3(0, -7, 0), 10, groundMask, &hit));
    // The distance is in world units, not in multiples of the direction: counted in steps of
    // length 7 it would be about 0.71.
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

TEST_F(PhysicsQuery, MaximumDistanceCutsTheRay) {
    Floor();
    // The top face is 5 away, so 4.9 stops 0.1 short of it and 5.1 reaches it. The hit pointer may
    // be null when only the yes or no matters.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 4.9f, groundMask, nullptr));
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 5.1f, groundMask, nullptr));
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), Physics::INFINITE_DISTANCE, groundMask, nullptr));
    // A ray of no length and a ray of no direction both report a plain miss.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 0, groundMask, nullptr));
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0), 10, groundMask, nullptr));  // no direction
    // Pointing away finds nothing.
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, 1, 0), 100, groundMask, nullptr));
}

TEST_F(PhysicsQuery, LayerMaskChoosesWhatTheRaySees) {
    Floor();
    // The fish spans y 1.5 to 2.5, between the ray's start and the floor. With every layer allowed
    // it is hit first, at 5 - 2.5 = 2.5; with the ground mask the ray passes through it.
    eng::SceneObject* fish = Box("fish", Vec3(0, 2, 0), Vec3(1), FISH);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, groundMask, &hit));
    EXPECT_EQ(hit.object->Name(), "floor");
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, eng::Layers::ALL, &hit));
    EXPECT_EQ(hit.object, fish);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, eng::Layers::Mask({"Default"}), &hit));
    // The layer is read when the ray is cast.
    fish->SetLayer(GROUND);
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, groundMask, &hit));
    // Both boxes now match the ground mask, and the fish wins because it is nearer.
    EXPECT_EQ(hit.object, fish);
}

// Each box is 1 wide, so the near faces lie at 2.5, 5.5 and 8.5 along the ray.
TEST_F(PhysicsQuery, NearestOfSeveralAndAllInOrder) {
    // Created far to near, so registration order is not distance order.
    Box("far", Vec3(9, 0, 0), Vec3(1), 0);
    Box("middle", Vec3(6, 0, 0), Vec3(1), 0);
    Box("near", Vec3(3, 0, 0), Vec3(1), 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 20, eng::Layers::ALL, &hit));
    EXPECT_EQ(hit.object->Name(), "near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

    const auto all = Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), 20);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].object->Name(), "near");
    EXPECT_EQ(all[1].object->Name(), "middle");
    EXPECT_EQ(all[2].object->Name(), "far");
    EXPECT_NEAR(all[2].distance, 8.5f, 1e-3f);
    // A limit of 6 keeps the faces at 2.5 and 5.5 and drops the one at 8.5.
    EXPECT_EQ(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), 6).size(), 2u);
}

// Triggers count as hits by default; passing false as the last argument lets the ray go on to the
// solid box behind.
TEST_F(PhysicsQuery, TriggersAreSkippedOnRequest) {
    Box("zone", Vec3(3, 0, 0), Vec3(1), 0, true);
    Box("wall", Vec3(6, 0, 0), Vec3(1), 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 20, eng::Layers::ALL, &hit));
    EXPECT_EQ(hit.object->Name(), "zone");
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 20, eng::Layers::ALL, &hit, false));
    EXPECT_EQ(hit.object->Name(), "wall");
    EXPECT_EQ(Physics::RaycastAll(Vec3(0), Vec3(1, 0, 0), 20, eng::Layers::ALL, false).size(), 1u);
}

TEST_F(PhysicsQuery, RaysSeeObjectsMovedSinceTheLastStep) {
    eng::SceneObject* floor = Floor();
    // The step gives the world a chance to take in the old position, so an answer based on stale
    // data would show up below as a distance of 5 instead of 7.
    FixedSteps(engine, 1);
    floor->SetPosition(Vec3(0, -2.5f, 0));  // top face now at y = -2
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, groundMask, &hit));
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
    // The floor now spans x 45 to 55, far from the ray at x = 0.
    floor->SetPosition(Vec3(50, -0.5f, 0));
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, groundMask, &hit));
}

// The ray starts at the centre of a box reaching from -2 to 2. The face it leaves through at x = 2
// is not reported either, so the first hit is the box beyond, at x = 4.5.
TEST_F(PhysicsQuery, RayStartingInsideABoxIgnoresIt) {
    Box("around", Vec3(0), Vec3(4), 0);
    Box("beyond", Vec3(5, 0, 0), Vec3(1), 0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(1, 0, 0), 20, eng::Layers::ALL, &hit));
    EXPECT_EQ(hit.object->Name(), "beyond");
}

// The second cast runs at z = 1.3 and ends at x = -1.2. That is already inside the world bounds,
// which begin at x = -1.414, but the slanted face is only met at 1.3 - 1.414 = -0.114.
TEST_F(PhysicsQuery, TurnedBoxIsHitOnItsSlantedFace) {
    eng::SceneObject* diamond = Box("diamond", Vec3(0), Vec3(2), 0);
    diamond->SetEulerAngles(Vec3(0, 45, 0));  // corners at distance sqrt(2) on the x and z axes
    RaycastHit hit;
    // The face between the -x and +z corners lies on z = x + sqrt(2).
    ASSERT_TRUE(Physics::Raycast(Vec3(-5, 0, 0.5f), Vec3(1, 0, 0), 20, eng::Layers::ALL, &hit));
    // Solving z = x + sqrt(2) for z = 0.5 gives x of about -0.914, so the hit is about 4.086 from
    // the start.
    const float faceX = 0.5f - std::sqrt(2.0f);
    EXPECT_NEAR(hit.point.x, faceX, 1e-3f);
    EXPECT_NEAR(hit.distance, faceX + 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(hit.normal.z, std::sqrt(0.5f), 1e-3f);
    // Where a straight box of the same bounds would be hit, the turned one is missed.
    EXPECT_FALSE(Physics::Raycast(Vec3(-5, 0, 1.3f), Vec3(1, 0, 0.0f), 3.8f, eng::Layers::ALL, &hit));
}

// The three floors are stacked with top faces at y = 0, -2 and -4, and each is taken out in a
// different way: component disabled, object deactivated, object destroyed. Every change must show
// in the next cast without a step between.
TEST_F(PhysicsQuery, DisabledAndInactiveCollidersAreNotHit) {
    eng::SceneObject* a = Floor("a");
    eng::SceneObject* b = Floor("b", Vec3(0, -2.5f, 0));
    eng::SceneObject* c = Floor("c", Vec3(0, -4.5f, 0));
    RaycastHit hit;
    a->GetComponent<eng::BoxCollider>()->SetEnabled(false);
    b->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 20, groundMask, &hit));
    EXPECT_EQ(hit.object, c);
    engine.GetScene().Destroy(c);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 20, groundMask, &hit));
}

// Along x the boxes cover -2.5 to -1.5, -0.5 to 0.5 and 1.5 to 2.5. The query takes half sizes, so
// 0.6 touches only the middle box and 1.6 reaches 0.1 into both outer ones.
TEST_F(PhysicsQuery, OverlapBoxFindsWhatItTouches) {
    Box("left", Vec3(-2, 0, 0), Vec3(1), 0);
    Box("centre", Vec3(0), Vec3(1), FISH, true);
    Box("right", Vec3(2, 0, 0), Vec3(1), GROUND);
    // Keeps the order of the result, so the comparisons below check order as well as content.
    auto names = [](const std::vector<eng::Collider*>& found) {
        std::vector<std::string> out;
        for (auto* c : found) out.push_back(c->GameObject().Name());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapBox(Vec3(0), Vec3(0.6f, 0.1f, 0.1f))), (Names{"centre"}));
    EXPECT_EQ(names(Physics::OverlapBox(Vec3(0), Vec3(1.6f, 0.1f, 0.1f))), (Names{"left", "centre", "right"}));
    // The left box is on layer 0, which this mask leaves out.
    EXPECT_EQ(names(Physics::OverlapBox(Vec3(0), Vec3(1.6f, 0.1f, 0.1f), eng::IDENTITY_ROTATION,
                                        eng::Layers::Mask({"Ground", "Fish"}))),
              (Names{"centre", "right"}));
    EXPECT_EQ(names(Physics::OverlapBox(Vec3(0), Vec3(1.6f, 0.1f, 0.1f), eng::IDENTITY_ROTATION, eng::Layers::ALL,
                                        false)),
              (Names{"left", "right"}));
    // The same long query box turned onto the z axis misses both sides.
    EXPECT_EQ(names(Physics::OverlapBox(Vec3(0), Vec3(1.6f, 0.1f, 0.1f), eng::QuatFromEuler(Vec3(0, 90, 0)))),
              (Names{"centre"}));
    EXPECT_FALSE(Physics::CheckBox(Vec3(0, 3, 0), Vec3(0.5f)));
    // The query spans x 0.9 to 1.9, clear of the centre box and 0.4 into the right one, which is
    // on the ground layer.
    EXPECT_TRUE(Physics::CheckBox(Vec3(1.4f, 0, 0), Vec3(0.5f), eng::IDENTITY_ROTATION, groundMask));
}

}  // namespace
