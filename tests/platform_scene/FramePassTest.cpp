// The Start / Update pass of a frame: who is called, in which order, and what a change made
// by one component during the pass means for the others.
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

using Journal = std::vector<std::string>;

// Writes its Start and Update into a journal and runs an optional action in its Update.
struct Actor : Component {
    Actor(Journal* j, std::string n) : journal(j), name(std::move(n)) {}
    Journal* journal;
    std::string name;
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    void Start() override {
        journal->push_back(name + ".Start");
        if (onStart) onStart();
    }
    void Update() override {
        journal->push_back(name + ".Update");
        if (onUpdate) onUpdate();
    }
};

// A component with nothing to do per frame, as a mesh or a collider.
struct Still : Component {};

Actor* AddActor(Scene& scene, Journal& journal, const std::string& name) {
    return scene.CreateObject(name)->AddComponent<Actor>(&journal, name);
}

// Steps one frame and hands back what it wrote.
Journal Frame(Engine& engine, Journal& journal) {
    journal.clear();
    engine.Step(1.0f / 60);
    return journal;
}

}  // namespace

// D (the driver) changes T (the target) from its Update in frame 2, exactly once.
TEST(FramePass, ChangesMadeDuringTheUpdatePassFollowTheLifetimeRule) {
    // How the target stands when frame 2 begins; Absent: the action makes it.
    enum class Before { Running, NeverStarted, DisabledAFrameEarlier, Absent };
    struct Case {
        const char* what;
        bool targetFirst;  // made before the driver, so its turn in the pass has come already
        Before before;
        std::function<void(Scene&, Actor& driver, Actor*& target)> action;
        Journal frame2;
        Journal frame3;
    };
    const std::vector<Case> cases = {
        {"disabled by an earlier one: skipped at once", false, Before::Running,
         [](Scene&, Actor&, Actor*& t) { t->SetEnabled(false); }, {"D.Update"}, {"D.Update"}},
        {"its object deactivated by an earlier one: skipped at once", false, Before::Running,
         [](Scene&, Actor&, Actor*& t) { t->GameObject().SetActive(false); }, {"D.Update"}, {"D.Update"}},
        {"destroyed by an earlier one: skipped at once and for good", false, Before::Running,
         [](Scene& s, Actor&, Actor*& t) { s.Destroy(t); }, {"D.Update"}, {"D.Update"}},
        {"its object destroyed by an earlier one", false, Before::Running,
         [](Scene& s, Actor&, Actor*& t) { s.Destroy(&t->GameObject()); }, {"D.Update"}, {"D.Update"}},
        {"never started, enabled later in the order: Start and Update from the next frame", false,
         Before::NeverStarted, [](Scene&, Actor&, Actor*& t) { t->SetEnabled(true); }, {"D.Update"},
         {"T.Start", "D.Update", "T.Update"}},
        {"never started, enabled earlier in the order: Start and Update from the next frame", true,
         Before::NeverStarted, [](Scene&, Actor&, Actor*& t) { t->SetEnabled(true); }, {"D.Update"},
         {"T.Start", "T.Update", "D.Update"}},
        {"started, enabled again later in the order: its turn in this pass is still to come", false,
         Before::DisabledAFrameEarlier, [](Scene&, Actor&, Actor*& t) { t->SetEnabled(true); },
         {"D.Update", "T.Update"}, {"D.Update", "T.Update"}},
        {"started, enabled again earlier in the order: its turn has passed, next frame", true,
         Before::DisabledAFrameEarlier, [](Scene&, Actor&, Actor*& t) { t->SetEnabled(true); }, {"D.Update"},
         {"T.Update", "D.Update"}},
        {"its object activated again earlier in the order", true, Before::DisabledAFrameEarlier,
         [](Scene&, Actor&, Actor*& t) {
             t->SetEnabled(true);
             t->GameObject().SetActive(false);
             t->GameObject().SetActive(true);
         },
         {"D.Update"}, {"T.Update", "D.Update"}},
        {"added during the frame: Start before its first Update, from the next frame", false, Before::Absent,
         [](Scene&, Actor& d, Actor*& t) { t = d.GameObject().AddComponent<Actor>(d.journal, "T"); }, {"D.Update"},
         {"T.Start", "D.Update", "T.Update"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        Engine engine;
        Scene& scene = engine.GetScene();
        const bool made = c.before != Before::Absent;
        Actor* target = nullptr;
        if (c.targetFirst && made) target = AddActor(scene, journal, "T");
        Actor* driver = AddActor(scene, journal, "D");
        if (!c.targetFirst && made) target = AddActor(scene, journal, "T");
        if (target && c.before == Before::NeverStarted) target->SetEnabled(false);
        Frame(engine, journal);
        if (c.before == Before::DisabledAFrameEarlier) {
            target->SetEnabled(false);
            Frame(engine, journal);
        }
        bool done = false;
        driver->onUpdate = [&] {
            if (done) return;
            done = true;
            c.action(scene, *driver, target);
        };
        EXPECT_EQ(Frame(engine, journal), c.frame2);
        EXPECT_EQ(Frame(engine, journal), c.frame3);
    }
}

TEST(FramePass, ChangesMadeDuringTheStartPassFollowTheLifetimeRule) {
    Journal journal;
    Engine engine;
    Scene& scene = engine.GetScene();
    Actor* first = AddActor(scene, journal, "A");
    Actor* disabled = AddActor(scene, journal, "B");
    Actor* destroyed = AddActor(scene, journal, "C");
    Actor* late = AddActor(scene, journal, "D");
    late->SetEnabled(false);
    first->onStart = [&] {
        disabled->SetEnabled(false);
        scene.Destroy(destroyed);
        late->SetEnabled(true);  // its turn to start is still to come in this pass
        first->GameObject().AddComponent<Actor>(&journal, "E");  // made now: next frame
    };
    EXPECT_EQ(Frame(engine, journal), (Journal{"A.Start", "D.Start", "A.Update", "D.Update"}));
    EXPECT_EQ(Frame(engine, journal), (Journal{"E.Start", "A.Update", "D.Update", "E.Update"}));
    disabled->SetEnabled(true);
    EXPECT_EQ(Frame(engine, journal), (Journal{"B.Start", "A.Update", "B.Update", "D.Update", "E.Update"}));
}

TEST(FramePass, CallsFollowTheOrderComponentsWereMadeInNotTheHierarchy) {
    Journal journal;
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* child = scene.CreateObject("Child", root);
    child->AddComponent<Actor>(&journal, "1");
    root->AddComponent<Actor>(&journal, "2");
    Actor* third = child->AddComponent<Actor>(&journal, "3");
    scene.CreateObject("Other")->AddComponent<Actor>(&journal, "4");
    EXPECT_EQ(Frame(engine, journal), (Journal{"1.Start", "2.Start", "3.Start", "4.Start", "1.Update", "2.Update",
                                               "3.Update", "4.Update"}));
    // Switched off and on again, or moved in the tree, it keeps its place.
    third->SetEnabled(false);
    Frame(engine, journal);
    third->SetEnabled(true);
    child->SetParent(nullptr);
    child->SetAsFirstSibling();
    EXPECT_EQ(Frame(engine, journal), (Journal{"1.Update", "2.Update", "3.Update", "4.Update"}));
}

TEST(FramePass, AComponentThatEndsItselfOrTheOthersMidPassLeavesTheRestRunning) {
    Journal journal;
    Engine engine;
    Scene& scene = engine.GetScene();
    Actor* a = AddActor(scene, journal, "A");
    Actor* b = AddActor(scene, journal, "B");
    AddActor(scene, journal, "C");
    Frame(engine, journal);
    a->onUpdate = [&] { scene.Destroy(a); };
    b->onUpdate = [&] { b->GameObject().SetActive(false); };
    EXPECT_EQ(Frame(engine, journal), (Journal{"A.Update", "B.Update", "C.Update"}));
    EXPECT_EQ(Frame(engine, journal), (Journal{"C.Update"}));
}

// What keeps a frame's cost to the work: only components that may have something to do are
// visited, and a class without an Update of its own stops being visited after its first frame.
TEST(FramePass, VisitsOnlyComponentsWithWorkToDo) {
    Journal journal;
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* level = scene.CreateObject("Level");
    for (int i = 0; i < 50; ++i) scene.CreateObject("Tile", level)->AddComponent<Still>();
    Actor* a = AddActor(scene, journal, "A");
    Actor* b = AddActor(scene, journal, "B");
    SceneObject* pooled = scene.CreateObject("Pooled");
    pooled->SetActive(false);
    pooled->AddComponent<Actor>(&journal, "P");
    pooled->AddComponent<Still>();
    EXPECT_EQ(scene.StartingCount(), 52u);
    EXPECT_EQ(scene.UpdatingCount(), 52u);
    Frame(engine, journal);
    EXPECT_EQ(scene.StartingCount(), 0u);
    EXPECT_EQ(scene.UpdatingCount(), 2u);  // the tiles' empty Update ran once

    b->SetEnabled(false);
    Frame(engine, journal);
    EXPECT_EQ(scene.UpdatingCount(), 1u);
    b->SetEnabled(true);
    pooled->SetActive(true);
    EXPECT_EQ(Frame(engine, journal), (Journal{"P.Start", "A.Update", "B.Update", "P.Update"}));
    EXPECT_EQ(scene.UpdatingCount(), 3u);

    level->SetActive(false);
    level->SetActive(true);  // tiles coming back are not visited again
    scene.Destroy(a);
    EXPECT_EQ(scene.UpdatingCount(), 2u);
    EXPECT_EQ(Frame(engine, journal), (Journal{"B.Update", "P.Update"}));
    EXPECT_EQ(scene.UpdatingCount(), 2u);
}

TEST(Scene, StructureVersionMovesWithTheShapeOfTheScene) {
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* root = scene.CreateObject("Root");
    SceneObject* a = scene.CreateObject("A", root);
    SceneObject* b = scene.CreateObject("B", root);
    Still* still = a->AddComponent<Still>();
    SceneObject* dormant = scene.CreateDormant("Dormant", nullptr);
    struct Step {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    const std::vector<Step> steps = {
        {"an object made", [&] { scene.CreateObject("C", root); }, true},
        {"a component added", [&] { b->AddComponent<Still>(); }, true},
        {"an object deactivated", [&] { a->SetActive(false); }, true},
        {"deactivated again", [&] { a->SetActive(false); }, false},
        {"an object activated", [&] { a->SetActive(true); }, true},
        {"a component disabled", [&] { still->SetEnabled(false); }, true},
        {"disabled again", [&] { still->SetEnabled(false); }, false},
        {"a component enabled", [&] { still->SetEnabled(true); }, true},
        {"reparented", [&] { b->SetParent(a); }, true},
        {"to the same parent", [&] { b->SetParent(a); }, false},
        {"a sibling moved", [&] { a->SetAsFirstSibling(); }, true},
        {"a dormant tree made live", [&] { scene.Activate(dormant); }, true},
        {"moved in the world", [&] { a->SetPosition(Vec3(1, 2, 3)); }, false},
        {"renamed", [&] { a->SetName("A2"); }, false},
        {"a component destroyed", [&] { scene.Destroy(still); }, true},
        {"an object destroyed", [&] { scene.Destroy(b); }, true},
        {"a frame with nothing to change", [&] { engine.Step(1.0f / 60); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const std::uint64_t before = scene.StructureVersion();
        s.change();
        EXPECT_EQ(scene.StructureVersion() != before, s.moves);
    }
}

// An Awake that switches its own object off runs while the object is being switched on; the
// component still owes nothing once the object comes back, and then starts and updates.
TEST(FramePass, AComponentWhoseAwakeSwitchesItsObjectOffRunsOnceTheObjectIsBack) {
    struct ShyActor : Actor {
        using Actor::Actor;
        void Awake() override { GameObject().SetActive(false); }
    };
    Journal journal;
    Engine engine;
    Scene& scene = engine.GetScene();
    SceneObject* object = scene.CreateObject("Shy");
    object->SetActive(false);
    object->AddComponent<ShyActor>(&journal, "S");
    object->SetActive(true);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(Frame(engine, journal), Journal{});
    object->SetActive(true);
    EXPECT_EQ(Frame(engine, journal), (Journal{"S.Start", "S.Update"}));
}
