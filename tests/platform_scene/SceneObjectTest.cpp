/*
 * Checks how the scene keeps placement, activity and lifetime, and in what order a frame runs. The
 * Euler tests settle the angle conventions that the placement tests then rely on. Most of the
 * others build a small tree in an engine of their own, change it, and read it back at once or
 * after stepping frames. Hook and service order is seen through journals of strings, which have to
 * outlive the engine because its teardown still writes to them. Two placement tests compare kept
 * values with a second way of working them out, one within a tolerance and one bit for bit.
 */
#include "platform/scene/Engine.h"
#include "platform/scene/Math.h"
#include "platform/scene/Time.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <tuple>

#include <string>
#include <vector>

using namespace eng;

namespace {

// Records its hooks into a shared journal.
struct Probe : Component {
    Probe(std::vector<std::string>* j, std::string t) : journal(j), tag(std::move(t)) {}
    // Not owned. It may be null, in which case the hooks leave no record; otherwise it must live
    // as long as the component can still be called.
    std::vector<std::string>* journal;
    std::string tag;
    void Log(const char* hook) {
        if (journal) journal->push_back(tag + "." + hook);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

// The tolerance is absolute and applies to each axis by itself, so it suits values of a few units
// and not very large ones.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Euler, ConventionsOfTheWorld) {
    ExpectNear(QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});   // yaw 90 faces +x
    ExpectNear(QuatFromEuler({-90, 0, 0}) * Vec3(0, 0, 1), {0, 1, 0});  // turns +z to up
    // Roll first, then pitch, then yaw.
    const Quat composed = QuatFromEuler({30, 40, 50});
    // In a quaternion product the rightmost factor acts on the vector first, so the roll stands
    // last here. Swapping factors gives a different turn.
    const Quat manual = QuatFromEuler({0, 40, 0}) * QuatFromEuler({30, 0, 0}) * QuatFromEuler({0, 0, 50});
    ExpectNear(composed * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
}

// A turn about one axis takes a shorter way; it must give the three turns' product to the
// bit, for every angle, with zeros of either sign on the other axes.
TEST(Euler, ATurnAboutOneAxisIsTheProductOfAllThreeToTheBit) {
    // The long way, used as the reference: all three turns are built, multiplied and normalized
    // even when two of the angles are zero. The order of the product and the final normalize both
    // affect the last bits, so they must stay as they are.
    const auto full = [](Vec3 e) {
        const Quat yaw = glm::angleAxis(e.y * DEG2RAD, Vec3(0, 1, 0));
        const Quat pitch = glm::angleAxis(e.x * DEG2RAD, Vec3(1, 0, 0));
        const Quat roll = glm::angleAxis(e.z * DEG2RAD, Vec3(0, 0, 1));
        return glm::normalize(yaw * pitch * roll);
    };
    // Picked by hand for the edges: both zeros, angles too small to change a cosine, quarter and
    // half turns, and angles past a whole turn in either direction.
    std::vector<float> angles = {0.0f, -0.0f, 1e-30f, -1e-30f, 1e-6f, 0.5f, -28.0f, 90.0f, 179.99f, 180.0f, -180.0f,
                                 270.0f, 359.9f, 360.0f, 720.5f, -1000.25f};
    // Adds 199 evenly spaced angles, from 3.7 - 370 = -366.3 up to 736.3 - 370 = 366.3.
    for (int i = 1; i < 200; ++i) angles.push_back(static_cast<float>(i) * 3.7f - 370.0f);
    for (float zero : {0.0f, -0.0f})
        for (float a : angles)
            for (int axis = 0; axis < 3; ++axis) {
                Vec3 e(zero);
                e[axis] = a;
                const Quat fast = QuatFromEuler(e), slow = full(e);
                // Bits are compared because == takes 0.0 and -0.0 as equal and would let a wrong
                // sign through.
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(fast[k]), std::bit_cast<std::uint32_t>(slow[k]))
                        << "angle " << a << " about axis " << axis << ", others " << zero << ", component " << k;
            }
}

TEST(Euler, RoundTripsInto0To360) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 0, 0), Vec3(0, 270, 0), Vec3(45, 135, 300), Vec3(89, 10, 0)}) {
        const Vec3 back = EulerFromQuat(QuatFromEuler(e));
        // Different angle triples can describe the same rotation, so the angles are not compared.
        // Both rotations turn one vector that lies on no axis, and the results must agree.
        ExpectNear(QuatFromEuler(back) * Vec3(0.3f, 0.5f, 1), QuatFromEuler(e) * Vec3(0.3f, 0.5f, 1));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // One plain case where the angles themselves are known: -10 + 360 = 350. The tolerance is
    // wider as these are degrees, not unit lengths.
    ExpectNear(EulerFromQuat(QuatFromEuler({-10, 0, 0})), {350, 0, 0}, 1e-3f);
}

TEST(SceneObject, WorldAndLocalPlacement) {
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* parent = scene.CreateObject("Parent");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    SceneObject* child = scene.CreateObject("Child", parent);
    child->SetLocalPosition({0, 0, 1});
    ExpectNear(child->Position(), {12, 0, 0});  // +z of a parent turned to +x, scaled by 2
    ExpectNear(child->Forward(), {1, 0, 0});
    // Setting a world position has to undo the parent: (10, 4, 0) less the parent's (10, 0, 0) is
    // (0, 4, 0), the yaw leaves y alone, and dividing by the scale of 2 gives (0, 2, 0).
    child->SetPosition({10, 4, 0});
    ExpectNear(child->LocalPosition(), {0, 2, 0});
    // The child's own scale is still 1, so what it reads is the parent's 2 on every axis.
    ExpectNear(child->LossyScale(), {2, 2, 2});
    ExpectNear(parent->InverseTransformPoint(child->Position()), child->LocalPosition());
}

TEST(SceneObject, PlacingUnderAParentScaledToNothingStaysFinite) {
    // A pond popping in from scale 0 may take a fish in its first frame.
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* grandparent = scene.CreateObject("Farm");
    grandparent->SetPosition({0, -1, 0});
    SceneObject* pond = scene.CreateObject("Pond", grandparent);
    pond->SetPosition({-6, 0, -18});
    pond->SetEulerAngles({0, 90, 0});
    struct Case {
        Vec3 scale;
    };
    // A scale of 0 cannot be divided out again. The first case loses all three axes, the second
    // only y, so an axis that is still whole must be handled apart from one that is not.
    for (const Case& c : {Case{{0, 0, 0}}, Case{{1, 0, 1}}}) {
        // Labels the cases in a failure message: 0 for the first scale, 1 for the second.
        SCOPED_TRACE(c.scale.x + 10 * c.scale.y);
        pond->SetLocalScale(c.scale);
        SceneObject* fish = scene.CreateObject("Fish", pond);
        // Placed directly under the flattened pond, while the other object below is placed in the
        // world first and then moved in with its world placement kept. Both ways have to turn a
        // world position into a local one.
        fish->SetPosition({-5, -3, -17});
        const Vec3 local = fish->LocalPosition();
        for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(std::isfinite(local[axis])) << axis;
        SceneObject* other = scene.CreateObject("Other");
        other->SetPosition({-4, -2, -16});
        other->SetParent(pond, true);
        for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(std::isfinite(other->LocalPosition()[axis])) << axis;
        // Grown back to its full size, the pond holds them where they were put.
        pond->SetLocalScale({1, 1, 1});
        // The fish lies (1, -3, 1) from the pond. With the yaw of 90 undone that is a local (-1,
        // -3, 1), which must be what was stored even while the scale was 0, or the fish would come
        // back somewhere else.
        ExpectNear(fish->Position(), {-5, -3, -17});
        ExpectNear(other->Position(), {-4, -2, -16});
    }
}

// The world placement is kept between reads, in parts (matrix, inverse, rotation, scale): a
// move anywhere up the chain must reach every part of every descendant, whichever of them
// were read since, and a read must give what working it out afresh gives.
TEST(SceneObject, KeptWorldPlacementFollowsEveryMoveAboveIt) {
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* farm = scene.CreateObject("Farm");
    SceneObject* pond = scene.CreateObject("Pond", farm);
    SceneObject* fish = scene.CreateObject("Fish", pond);
    pond->SetLocalPosition({3, 0, 0});
    fish->SetLocalPosition({0, 0, 2});
    fish->SetLocalEulerAngles({0, 30, 0});
    // What each part must read, worked out from the local placements alone.
    const auto fresh = [&] {
        Mat4 world(1.0f);
        Quat rotation = IDENTITY_ROTATION;
        Vec3 scale(1);
        std::vector<const SceneObject*> chain;
        // Parents are put in at the front, so the chain runs from the root down to the fish, the
        // order in which the products below must be taken.
        for (const SceneObject* o = fish; o; o = o->Parent()) chain.insert(chain.begin(), o);
        for (const SceneObject* o : chain) {
            // A point is scaled, then turned, then moved by its own object before the parent's
            // matrix acts on it; each object therefore multiplies on the right.
            world = world * glm::translate(Mat4(1.0f), o->LocalPosition()) * glm::mat4_cast(o->LocalRotation()) *
                    glm::scale(Mat4(1.0f), o->LocalScale());
            rotation = glm::normalize(rotation * o->LocalRotation());
            // The world scale is a plain product axis by axis and takes no account of turns
            // between the objects.
            scale *= o->LocalScale();
        }
        return std::make_tuple(world, rotation, scale);
    };
    // Reads every kept part of the fish, so afterwards all of them may be up to date. That is why
    // the single-part state has to be set up again before the next move.
    const auto expectFresh = [&](const char* what) {
        SCOPED_TRACE(what);
        const auto [world, rotation, scale] = fresh();
        // Column 3 of the matrix holds the translation, which is the object's world position.
        ExpectNear(fish->Position(), Vec3(world[3]));
        ExpectNear(fish->Forward(), rotation * Vec3(0, 0, 1));
        ExpectNear(fish->LossyScale(), scale);
        ExpectNear(fish->InverseTransformPoint(Vec3(world[3])), Vec3(0));
        // Sends (1, 2, 3) out through the fresh matrix and expects the kept inverse to bring it
        // back. A stale inverse could still pass a check at the origin alone if just the turn or
        // the scale had changed.
        ExpectNear(fish->InverseTransformPoint(Vec3(world * Vec4(1, 2, 3, 1))), Vec3(1, 2, 3));
    };
    struct Read {
        const char* what;
        std::function<void()> read;  // the one part read before the move
    };
    const std::vector<Read> reads = {
        {"the matrix", [&] { (void)fish->Position(); }},
        {"the rotation", [&] { (void)fish->Rotation(); }},
        {"the scale", [&] { (void)fish->LossyScale(); }},
        {"the inverse", [&] { (void)fish->InverseTransformPoint(Vec3(0)); }},
        {"nothing", [] {}},
    };
    float turn = 0;
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        // Each move below comes after a move and a read of that one part alone.
        const auto readAfterAMove = [&] {
            // Moving the fish itself puts its kept parts out of date; the one read that follows
            // renews what it needs. The next move above must then be noticed from that
            // half-renewed state.
            fish->SetLocalPosition(fish->LocalPosition() + Vec3(0.5f, 0, 0));
            r.read();
        };
        readAfterAMove();
        // Grows by 25 in each pass, from 25 to 125, so that the farm gets a new angle and, through
        // 1 + turn / 100, a new scale from 1.25 to 2.25 every time.
        turn += 25;
        farm->SetEulerAngles({0, turn, 0});  // the top of the chain turns
        expectFresh("the farm turned");
        readAfterAMove();
        // Not checked by itself: a fresh read of one part comes between this and the pond's move,
        // and the check after both must show the two changes together.
        farm->SetLocalScale(Vec3(1 + turn / 100));
        readAfterAMove();
        pond->SetLocalPosition(pond->LocalPosition() + Vec3(0, 1, 0));  // the middle moves
        expectFresh("the farm grew and the pond moved");
        readAfterAMove();
        // With false the pond keeps its local placement, so losing the farm's turn and scale moves
        // the fish in the world.
        pond->SetParent(nullptr, false);  // the pond leaves the farm, then comes back
        expectFresh("the pond left the farm");
        readAfterAMove();
        pond->SetParent(farm, false);
        expectFresh("the pond came back");
    }
}

// The world position is worked out on its own when the matrix is not needed: it must be the
// matrix's last column to the bit, zeros of either sign included, whatever the chain holds.
TEST(SceneObject, KeptWorldPositionIsTheWorldMatrixsToTheBit) {
    Engine engine;
    Scene& scene = engine.GetScene();
    // Both zeros are here because a sum such as -0.0 + 0.0 gives 0.0, so leaving out one addition
    // can change a sign. The tiny and inexact values bring out differences in rounding.
    const std::vector<float> values = {0.0f, -0.0f, 1.0f, -2.5f, 0.1f, 1e-7f, -3.75f, 12.0f};
    std::uint32_t seed = 7;
    // A generator with a fixed seed, so every run draws the same scenes and a failing round can be
    // repeated. The shift drops the low bits: the lowest one merely alternates, which would make
    // next(2) a strict yes, no, yes.
    const auto next = [&](std::size_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>(seed >> 8) % n;
    };
    const auto any = [&] { return values[next(values.size())]; };
    for (int round = 0; round < 200; ++round) {
        SceneObject* farm = scene.CreateObject("Farm");
        SceneObject* pond = scene.CreateObject("Pond", farm);
        SceneObject* fish = scene.CreateObject("Fish", pond);
        for (SceneObject* o : {farm, pond, fish}) {
            // Arguments in braces are evaluated left to right, which keeps the draws in a fixed
            // order; in plain call parentheses that order is not promised.
            o->SetLocalPosition({any(), any(), any()});
            if (next(2)) o->SetLocalEulerAngles({any() * 30, any() * 45, any() * 20});
            // No value in the table is -1, so the scale never reaches 0. It runs from 1 - 3.75 =
            // -2.75 to 13 and thus includes mirrored axes.
            if (next(2)) o->SetLocalScale({1 + any(), 1 + any(), 1 + any()});
        }
        if (next(2)) (void)farm->LocalToWorld();  // sometimes a parent's matrix is there already
        // Each position read before any matrix of the chain but the parent's, where asked.
        const std::vector<Vec3> alone = {farm->Position(), pond->Position(), fish->Position()};
        for (std::size_t k = 0; k < 3; ++k) {
            SceneObject* o = std::vector<SceneObject*>{farm, pond, fish}[k];
            // Matrices are asked for only after all three positions have been taken; a matrix read
            // earlier could have served the position and hidden the separate way of working it
            // out.
            const Vec3 fromMatrix(o->LocalToWorld()[3]);
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(std::bit_cast<std::uint32_t>(alone[k][axis]), std::bit_cast<std::uint32_t>(fromMatrix[axis]))
                    << o->Name() << " in round " << round << ", axis " << axis << ": " << alone[k][axis] << " against "
                    << fromMatrix[axis];
        }
        scene.Destroy(farm);
    }
}

TEST(SceneObject, ReparentingKeepsOrResetsWorldPlacement) {
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* a = scene.CreateObject("A");
    a->SetPosition({5, 0, 0});
    a->SetEulerAngles({0, 90, 0});
    SceneObject* obj = scene.CreateObject("Obj");
    obj->SetPosition({1, 2, 3});
    obj->SetParent(a, true);
    ExpectNear(obj->Position(), {1, 2, 3});
    // The new parent is turned by 90, yet the object still faces +z: keeping the world placement
    // covers the rotation as well as the position.
    ExpectNear(obj->Forward(), {0, 0, 1});
    SceneObject* b = scene.CreateObject("B");
    b->SetPosition({0, 10, 0});
    // Under A the object sits at (1, 2, 3) - (5, 0, 0) = (-4, 2, 3), which is (-3, 2, -4) with the
    // yaw undone. Kept as it is under B, it lands at (-3, 12, -4).
    const Vec3 local = obj->LocalPosition();
    obj->SetParent(b, false);
    ExpectNear(obj->LocalPosition(), local);
    ExpectNear(obj->Position(), Vec3(0, 10, 0) + local);
    obj->SetParent(nullptr, true);
    EXPECT_EQ(obj->Parent(), nullptr);
    ExpectNear(obj->Position(), Vec3(0, 10, 0) + local);
    // A parent cannot move under its own child.
    obj->SetParent(a);
    // The request would close a loop in the tree, so it must leave A a root, and walks up the
    // parents still come to an end.
    a->SetParent(obj);
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST(SceneObject, SiblingsAndPaths) {
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* x = scene.CreateObject("x", root);
    SceneObject* y = scene.CreateObject("y", root);
    SceneObject* z = scene.CreateObject("z", root);
    scene.CreateObject("deep", y);
    // The children go from x, y, z to z, x, y, and then to y, z, x once y takes index 0. By then x
    // is already last, and asking for that again must change nothing.
    z->SetAsFirstSibling();
    EXPECT_EQ(root->Child(0), z);
    EXPECT_EQ(x->SiblingIndex(), 1);
    y->SetSiblingIndex(0);
    EXPECT_EQ(root->Child(0), y);
    x->SetAsLastSibling();
    EXPECT_EQ(root->Child(2), x);
    EXPECT_EQ(root->Find("y/deep")->Name(), "deep");
    // A path given to the scene starts with the root's own name; one given to an object starts at
    // its children.
    EXPECT_EQ(scene.Find("Root/y/deep"), root->Find("y/deep"));
    EXPECT_EQ(root->Find("y/missing/deep"), nullptr);
    EXPECT_EQ(root->Find("deep"), nullptr);  // only direct children by name
    EXPECT_EQ(root->Find("y/deep")->Path(), "Root/y/deep");
}

TEST(SceneObject, ActiveFlagsAndHooks) {
    std::vector<std::string> journal;  // outlives the engine, whose teardown still calls OnDisable
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* parent = scene.CreateObject("P");
    SceneObject* child = scene.CreateObject("C", parent);
    parent->SetActive(false);
    auto* probe = child->AddComponent<Probe>(&journal, "c");
    EXPECT_TRUE(journal.empty());  // inactive: no Awake yet
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // Start waits for the first frame and runs ahead of that frame's Update. The second frame adds
    // an Update alone.
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.Update"}));
    journal.clear();
    // OnDisable is called at once, and the step after it adds no Update to the journal.
    probe->SetEnabled(false);
    engine.Step(0.02f);
    child->SetActive(false);  // already disabled: no second OnDisable
    probe->SetEnabled(true);  // enabled but inactive: no OnEnable
    // Object and component are both on again, which gives a single OnEnable. Awake is not
    // repeated.
    child->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"}));
}

TEST(SceneObject, DestroyReadsAsNoneAtOnceAndFreesAtFrameEnd) {
    std::vector<std::string> journal;
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* child = scene.CreateObject("Child", root);
    auto* probe = child->AddComponent<Probe>(&journal, "c");
    ObjectRef rootRef = root->Ref();
    ObjectRef childRef = child->Ref();
    Ref<Probe> probeRef = probe->RefAs<Probe>();
    // The refs tell whether the object still counts as there, this pointer whether its memory
    // does. The two part ways between Destroy and the end of the frame.
    std::weak_ptr<SceneObject> memory = childRef.Weak();

    scene.Destroy(root);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(scene.Find("Root"), nullptr);
    // The last two hooks run inside Destroy, before any frame, and reach the child although just
    // its root was named.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(memory.expired());  // still readable within this frame
    engine.Step(0.02f);
    EXPECT_TRUE(memory.expired());
    EXPECT_EQ(journal.size(), 4u);  // a destroyed component never starts
    scene.Destroy(root);           // destroying twice is harmless
}

TEST(SceneObject, ComponentsFoundByType) {
    struct Marker : Component {};
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* hidden = scene.CreateObject("Hidden", root);
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    // Inactive objects are passed over unless the search is told to include them with true.
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Marker>(true), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), nullptr);
    hidden->SetActive(true);
    EXPECT_EQ(scene.FindObjectOfType<Marker>(), hidden->GetComponent<Marker>());
    Marker* added = root->GetOrAddComponent<Marker>();
    EXPECT_EQ(root->GetOrAddComponent<Marker>(), added);
    // The search counts the object it starts from: one marker on the root and one on the child.
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    // Destroying a component leaves its object in place, and the lookup stops finding it without
    // waiting for the frame to end.
    scene.Destroy(added);
    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
}

TEST(SceneObject, ReloadKeepsMarkedRoots) {
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* kept = scene.CreateObject("Kept");
    kept->SetKeepAcrossLoads(true);
    scene.CreateObject("Level");
    scene.Reload();
    engine.Step(0.02f);
    ASSERT_EQ(scene.Roots().size(), 1u);
    EXPECT_EQ(scene.Roots()[0].get(), kept);
}

TEST(FrameLoop, FixedStepsFollowGameTime) {
    Engine engine;
    int steps = 0;
    float seen = 0;
    engine.AddHook(FramePhase::FixedStep, [&] {
        ++steps;
        // Inside a fixed step the delta time reads as the fixed 0.02 s, not as the frame's 1/60 s.
        seen = Time::DeltaTime();
    });
    // Sixty frames share fifty steps, so at least ten of them run none; time left over must be
    // carried from frame to frame.
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);
    EXPECT_EQ(steps, 50);  // one second holds fifty 0.02 s steps
    EXPECT_FLOAT_EQ(seen, Time::FIXED_DELTA_TIME);
    // A time scale of 0 stops game time, and the fixed steps with it. Real time and the frame
    // count go on, hence 60 + 1 = 61 frames.
    Time::SetTimeScale(0);
    engine.Step(1.0f / 60);
    EXPECT_EQ(steps, 50);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0);
    EXPECT_GT(Time::UnscaledDeltaTime(), 0);
    EXPECT_EQ(Time::FrameCount(), 61u);
}

TEST(FrameLoop, PhasesRunInOrder) {
    Engine engine;
    std::vector<int> order;
    // Added out of order on purpose, so the result must come from the phase values and not from
    // the order of adding. The hook copies p, which is gone once its turn of the loop ends, and
    // refers to the list.
    for (FramePhase p : {FramePhase::Render, FramePhase::Input, FramePhase::Tweens, FramePhase::Routines,
                         FramePhase::Update, FramePhase::Destroy, FramePhase::FixedStep})
        engine.AddHook(p, [&order, p] { order.push_back(static_cast<int>(p)); });
    engine.Step(0.02f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(FrameLoop, HooksMayRemoveThemselvesAndOthersWhileTheyRun) {
    Engine engine;
    std::vector<std::string> ran;
    // Both ids are declared before the hooks because the first hook refers to them. The second id
    // is filled in after that hook is made but before a frame runs it.
    Engine::HookId second = 0;
    Engine::HookId first = 0;
    first = engine.AddHook(FramePhase::Update, [&] {
        ran.push_back("first");
        engine.RemoveHook(first);   // itself, mid-call
        engine.RemoveHook(second);  // a later one of the same phase: it does not run
        engine.AddHook(FramePhase::Update, [&] { ran.push_back("added"); });  // joins from the next frame
    });
    second = engine.AddHook(FramePhase::Update, [&] { ran.push_back("second"); });
    engine.Step(0.02f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    engine.Step(0.02f);
    // The first hook ran once, so it added just one newcomer, and the second was removed before
    // its first turn.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "added"}));
}

namespace {
// Services are made by the engine with no arguments, so they report through this.
std::vector<std::string>* serviceJournal = nullptr;

struct OlderService {
    OlderService() { serviceJournal->push_back("older made"); }
    ~OlderService() { serviceJournal->push_back("older freed"); }
};
// Relies on the older one while it is made and while it is freed.
struct NewerService {
    // Asking for the older service here has it fully made before this one is finished. Freeing in
    // the reverse order then keeps it there for the destructor.
    NewerService() {
        Engine::Get().Service<OlderService>();
        serviceJournal->push_back("newer made");
    }
    ~NewerService() {
        // FindService looks without making anything, so asking during teardown cannot bring a
        // service back to life.
        const bool olderThere = Engine::Get().FindService<OlderService>() != nullptr;
        const bool selfThere = Engine::Get().FindService<NewerService>() != nullptr;
        serviceJournal->push_back(std::string("newer freed") + (olderThere ? ", older there" : "") +
                                  (selfThere ? ", itself there" : ""));
    }
};
}  // namespace

TEST(FrameLoop, ServicesAreMadeOnceOnFirstUseAndFreedNewestFirst) {
    std::vector<std::string> journal;
    serviceJournal = &journal;
    {
        Engine engine;
        EXPECT_EQ(engine.FindService<NewerService>(), nullptr);
        NewerService& newer = engine.Service<NewerService>();
        EXPECT_EQ(&engine.Service<NewerService>(), &newer);
        EXPECT_EQ(engine.FindService<NewerService>(), &newer);
        // The test never asked for the older service itself; the newer one's constructor did.
        EXPECT_NE(engine.FindService<OlderService>(), nullptr);
    }
    // The newer service still finds the older one while it is freed but no longer finds itself, so
    // nobody can be handed a half-freed service.
    EXPECT_EQ(journal, (std::vector<std::string>{"older made", "newer made", "newer freed, older there", "older freed"}));
    // The journal is a local about to go, so the pointer must not be left aimed at it.
    serviceJournal = nullptr;
}
