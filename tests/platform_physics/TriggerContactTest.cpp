// Trigger enter / stay / exit bookkeeping of the physics world, driven through the frame loop.
#include "PhysicsTestSupport.h"

#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace physics_test;
using eng::Vec3;
using Log = std::vector<std::string>;

namespace {

class TriggerContact : public ::testing::Test {
protected:
    Log log;  // outlives the engine: recorders point at it
    eng::Engine engine;
    eng::Scene& scene = engine.GetScene();

    // A moving trigger with a body, and a solid static box at the origin, both listening.
    eng::SceneObject* Mover(Vec3 at = Vec3(5, 0, 0)) {
        auto* o = MakeBox("mover", {.position = at, .trigger = true, .body = true});
        Listen(o, log);
        return o;
    }
    eng::SceneObject* Wall() {
        auto* o = MakeBox("wall", {.size = Vec3(2), .trigger = false});
        Listen(o, log);
        return o;
    }
    Log Take() { return std::exchange(log, {}); }
};

TEST_F(TriggerContact, EnterOnceThenStayEveryStepThenExitOnce) {
    eng::SceneObject* wall = Wall();
    eng::SceneObject* mover = Mover();
    FixedSteps(engine, 2);
    EXPECT_TRUE(Take().empty());

    mover->SetPosition(Vec3(1.2f, 0, 0));  // faces 0.3 deep into the wall
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"wall enter mover", "mover enter wall"}));

    FixedSteps(engine, 3);
    EXPECT_EQ(Take(), (Log{"wall stay mover", "mover stay wall", "wall stay mover", "mover stay wall",
                           "wall stay mover", "mover stay wall"}));

    // Moving inside the wall is still the same contact.
    mover->SetPosition(Vec3(-0.5f, 0.2f, 0));
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"wall stay mover", "mover stay wall"}));

    mover->SetPosition(Vec3(1.6f, 0, 0));  // 0.1 clear of the wall
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"wall exit mover", "mover exit wall"}));
    FixedSteps(engine, 3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(engine.Service<eng::PhysicsWorld>().ContactCount(), 0u);
    (void)wall;
}

TEST_F(TriggerContact, MessagesArriveOnlyInFixedSteps) {
    Wall();
    eng::SceneObject* mover = Mover(Vec3(0.5f, 0, 0));
    // Frames too short for a fixed step deliver nothing; the step that follows delivers once.
    engine.Step(0.005f);
    engine.Step(0.005f);
    EXPECT_TRUE(Take().empty());
    engine.Step(0.011f);
    EXPECT_EQ(Take(), (Log{"wall enter mover", "mover enter wall"}));
    // A long frame runs several fixed steps, each with its own stay.
    engine.Step(0.06f);
    EXPECT_EQ(Take().size(), 6u);
    (void)mover;
}

struct PairRuleCase {
    const char* name;
    bool triggerA, bodyA, triggerB, bodyB;
    bool expectMessages;
};
void PrintTo(const PairRuleCase& c, std::ostream* os) { *os << c.name; }

class TriggerPairRule : public ::testing::TestWithParam<PairRuleCase> {};

TEST_P(TriggerPairRule, NeedsATriggerAndABody) {
    const PairRuleCase& c = GetParam();
    Log log;
    eng::Engine engine;
    Listen(MakeBox("a", {.position = Vec3(0), .trigger = c.triggerA, .body = c.bodyA}), log);
    Listen(MakeBox("b", {.position = Vec3(0.5f, 0, 0), .trigger = c.triggerB, .body = c.bodyB}), log);
    FixedSteps(engine, 2);
    if (c.expectMessages)
        EXPECT_EQ(log, (Log{"a enter b", "b enter a", "a stay b", "b stay a"}));
    else
        EXPECT_TRUE(log.empty());
}

INSTANTIATE_TEST_SUITE_P(Pairs, TriggerPairRule,
                         ::testing::Values(PairRuleCase{"TwoStaticTriggers", true, false, true, false, false},
                                           PairRuleCase{"TwoStaticSolids", false, false, false, false, false},
                                           PairRuleCase{"TwoSolidBodies", false, true, false, true, false},
                                           PairRuleCase{"TriggerBodyAndStaticSolid", true, true, false, false, true},
                                           PairRuleCase{"SolidBodyAndStaticTrigger", false, true, true, false, true},
                                           PairRuleCase{"TwoTriggerBodies", true, true, true, true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TriggerContact, ColliderBelowABodyAlsoTellsTheBodysObject) {
    // The character: a body on the root, a probe collider on a child, another on the root.
    eng::SceneObject* player = scene.CreateObject("player");
    player->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    Listen(player, log);
    eng::SceneObject* probe = MakeBox("probe", {.position = Vec3(0, 0, 3), .size = Vec3(0.5f), .parent = player});
    Listen(probe, log);
    eng::SceneObject* pond = MakeBox("pond", {.position = Vec3(0, 0, 3), .size = Vec3(2), .trigger = true});
    Listen(pond, log);
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"probe enter pond", "player enter pond", "pond enter probe"}));

    // A collider on the body's own object tells that object once, not twice.
    auto* rootBox = player->AddComponent<eng::BoxCollider>();
    rootBox->SetTrigger(true);
    rootBox->SetSize(Vec3(3));
    player->SetPosition(Vec3(0, 0, 1));  // the probe (now at z 4) and the root both reach the pond
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"probe stay pond", "player stay pond", "pond stay probe", "pond enter player",
                           "player enter pond"}));
}

TEST_F(TriggerContact, CollidersOfOneBodyNeverTouchEachOther) {
    eng::SceneObject* player = MakeBox("player", {.trigger = true, .body = true});
    Listen(player, log);
    Listen(MakeBox("probe", {.position = Vec3(0.2f, 0, 0), .trigger = true, .parent = player}), log);
    FixedSteps(engine, 2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerContact, BodyAddedOrRemovedDuringContact) {
    eng::SceneObject* zone = MakeBox("zone", {.size = Vec3(2), .trigger = true});
    Listen(zone, log);
    eng::SceneObject* crate = MakeBox("crate", {.position = Vec3(0.5f, 0, 0), .trigger = false});
    Listen(crate, log);
    FixedSteps(engine, 1);
    EXPECT_TRUE(Take().empty());  // no body yet

    auto* body = crate->AddComponent<eng::Rigidbody>();
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"zone enter crate", "crate enter zone", "zone stay crate", "crate stay zone"}));

    scene.Destroy(body);
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"zone exit crate", "crate exit zone"}));
}

TEST_F(TriggerContact, ReparentingUnderABodyAndBackOut) {
    eng::SceneObject* zone = MakeBox("zone", {.size = Vec3(2), .trigger = true});
    Listen(zone, log);
    eng::SceneObject* boat = scene.CreateObject("boat");
    boat->AddComponent<eng::Rigidbody>();
    Listen(boat, log);
    eng::SceneObject* crate = MakeBox("crate", {.position = Vec3(0.5f, 0, 0), .trigger = false});
    Listen(crate, log);
    FixedSteps(engine, 1);
    EXPECT_TRUE(Take().empty());

    crate->SetParent(boat);  // the crate now moves with the boat's body
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone enter crate", "crate enter zone", "boat enter zone"}));

    // Handed to another body mid-contact: the old body hears the exit, the new one the enter.
    eng::SceneObject* truck = scene.CreateObject("truck");
    truck->AddComponent<eng::Rigidbody>();
    Listen(truck, log);
    crate->SetParent(truck);
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone exit crate", "crate exit zone", "boat exit zone", "zone enter crate",
                           "crate enter zone", "truck enter zone"}));

    // Out of every body: the contact ends, for the body that heard the enter too.
    crate->SetParent(nullptr);
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone exit crate", "crate exit zone", "truck exit zone"}));
    FixedSteps(engine, 1);
    EXPECT_TRUE(Take().empty());
}

TEST_F(TriggerContact, BodyObjectDestroyedBeforeItsColliderLeaves) {
    // The body's object is destroyed in one frame while its former child, moved away just
    // before, still touches the zone; the child leaves the next frame before any fixed step.
    eng::SceneObject* zone = MakeBox("zone", {.size = Vec3(2), .trigger = true});
    Listen(zone, log);
    eng::SceneObject* boat = scene.CreateObject("boat");
    boat->AddComponent<eng::Rigidbody>();
    eng::SceneObject* crate = MakeBox("crate", {.position = Vec3(0.5f, 0, 0), .trigger = false, .parent = boat});
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone enter crate"}));
    crate->SetParent(nullptr);
    scene.Destroy(boat);
    engine.Step(0.001f);  // frees the boat, no fixed step
    crate->SetActive(false);
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"zone exit crate"}));
}

TEST_F(TriggerContact, SimultaneousContactsArriveInRegistrationOrder) {
    eng::SceneObject* zone = MakeBox("zone", {.size = Vec3(10), .trigger = true});
    Listen(zone, log);
    std::vector<eng::SceneObject*> fish;
    for (const char* name : {"f1", "f2", "f3"}) fish.push_back(MakeBox(name, {.position = Vec3(20, 0, 0), .body = true}));
    // Move them in in reverse so creation order, not move order, decides.
    for (int i = 2; i >= 0; --i) fish[static_cast<std::size_t>(i)]->SetPosition(Vec3(2.0f * static_cast<float>(i), 0, 0));
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone enter f1", "zone enter f2", "zone enter f3"}));

    fish[0]->SetPosition(Vec3(20, 0, 0));
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone exit f1", "zone stay f2", "zone stay f3"}));

    // A contact made later comes after the older ones, whatever the registration order.
    fish[0]->SetPosition(Vec3(0));
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone stay f2", "zone stay f3", "zone enter f1"}));
}

TEST_F(TriggerContact, DeactivatingEitherSideEndsTheContactForTheOtherOnly) {
    eng::SceneObject* wall = Wall();
    eng::SceneObject* mover = Mover(Vec3(0.5f, 0, 0));
    FixedSteps(engine, 2);
    Take();

    wall->SetActive(false);
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"mover exit wall"}));
    FixedSteps(engine, 3);
    EXPECT_TRUE(Take().empty());

    // Back in the world, the wall counts as registered after the mover.
    wall->SetActive(true);
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"mover enter wall", "wall enter mover"}));

    // The body's side going away works the same way.
    mover->SetActive(false);
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"wall exit mover"}));
}

TEST_F(TriggerContact, DeactivatingAParentEndsTheChildsContacts) {
    eng::SceneObject* wall = Wall();
    eng::SceneObject* holder = scene.CreateObject("holder");
    MakeBox("child", {.position = Vec3(0.5f, 0, 0), .body = true, .parent = holder});
    FixedSteps(engine, 1);
    Take();
    holder->SetActive(false);
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"wall exit child"}));
    (void)wall;
}

TEST_F(TriggerContact, DisablingAColliderTellsBothObjects) {
    eng::SceneObject* wall = Wall();
    eng::SceneObject* mover = Mover(Vec3(0.5f, 0, 0));
    FixedSteps(engine, 1);
    Take();

    auto* box = wall->GetComponent<eng::BoxCollider>();
    box->SetEnabled(false);
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"wall exit mover", "mover exit wall"}));

    box->SetEnabled(true);
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"mover enter wall", "wall enter mover"}));
    (void)mover;
}

TEST_F(TriggerContact, DestroyedSideHearsNothingAndTheSurvivorExitsOnce) {
    eng::SceneObject* wall = Wall();
    Mover(Vec3(0.5f, 0, 0));
    FixedSteps(engine, 2);
    Take();

    std::weak_ptr<eng::SceneObject> weakWall = wall->shared_from_this();
    scene.Destroy(wall);
    // A frame without a fixed step frees destroyed objects; the survivor's exit must still
    // be able to read the wall it names.
    engine.Step(0.001f);
    EXPECT_FALSE(weakWall.expired());
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"mover exit wall"}));
    FixedSteps(engine, 3);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(weakWall.expired());
}

TEST_F(TriggerContact, DestroyingOnlyTheColliderComponentSilencesItsSide) {
    eng::SceneObject* wall = Wall();
    Mover(Vec3(0.5f, 0, 0));
    FixedSteps(engine, 1);
    Take();
    scene.Destroy(wall->GetComponent<eng::BoxCollider>());
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"mover exit wall"}));
}

TEST_F(TriggerContact, BothSidesDestroyedInOneFrameDeliverNothing) {
    eng::SceneObject* wall = Wall();
    eng::SceneObject* mover = Mover(Vec3(0.5f, 0, 0));
    FixedSteps(engine, 1);
    Take();
    scene.Destroy(wall);
    scene.Destroy(mover);
    FixedSteps(engine, 3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(engine.Service<eng::PhysicsWorld>().ColliderCount(), 0u);
}

TEST_F(TriggerContact, HandlerDestroyingTheOtherOnEnter) {
    eng::SceneObject* wall = Wall();
    Recorder* moverEar = Listen(MakeBox("mover", {.position = Vec3(5, 0, 0), .body = true}), log);
    moverEar->react = [&](const std::string& kind, eng::Collider& other) {
        if (kind == "enter") scene.Destroy(&other.GameObject());
    };
    // The wall registered first, so it hears its enter before the mover destroys it.
    moverEar->GameObject().SetPosition(Vec3(0.5f, 0, 0));
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"wall enter mover", "mover enter wall"}));
    FixedSteps(engine, 3);
    EXPECT_EQ(Take(), (Log{"mover exit wall"}));
    (void)wall;
}

TEST_F(TriggerContact, HandlerDestroyingTheOtherBeforeItsTurn) {
    // The first side to hear the enter destroys the second, which then never hears it.
    Recorder* wallEar = Listen(MakeBox("wall", {.size = Vec3(2), .trigger = false}), log);
    wallEar->react = [&](const std::string& kind, eng::Collider& other) {
        if (kind == "enter") scene.Destroy(&other.GameObject());
    };
    Mover(Vec3(0.5f, 0, 0));
    FixedSteps(engine, 3);
    EXPECT_EQ(Take(), (Log{"wall enter mover", "wall exit mover"}));
}

TEST_F(TriggerContact, HandlersReshapingTheWorldDuringDelivery) {
    // One zone touches three fish; the first fish's stay handler destroys the second fish,
    // deactivates the third, and spawns a new fish inside the zone.
    eng::SceneObject* zone = MakeBox("zone", {.size = Vec3(10), .trigger = true});
    Listen(zone, log);
    Recorder* first = Listen(MakeBox("f1", {.position = Vec3(1, 0, 0), .body = true}), log);
    eng::SceneObject* second = MakeBox("f2", {.position = Vec3(3, 0, 0), .body = true});
    Listen(second, log);
    eng::SceneObject* third = MakeBox("f3", {.position = Vec3(-3, 0, 0), .body = true});
    Listen(third, log);
    FixedSteps(engine, 1);
    Take();

    bool done = false;
    first->react = [&](const std::string& kind, eng::Collider&) {
        if (kind != "stay" || done) return;
        done = true;
        scene.Destroy(second);
        third->SetActive(false);
        Listen(MakeBox("f4", {.position = Vec3(0, 0, 3), .body = true}), log);
    };
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone stay f1", "f1 stay zone"}));
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone exit f2", "zone exit f3", "zone stay f1", "f1 stay zone", "zone enter f4",
                           "f4 enter zone"}));
}

TEST_F(TriggerContact, ThrowingHandlerIsLoggedAndOthersStillHear) {
    eng::LogCapture capture;
    eng::SceneObject* wall = Wall();
    Recorder* moverEar = Listen(MakeBox("mover", {.position = Vec3(0.5f, 0, 0), .body = true}), log);
    moverEar->react = [](const std::string&, eng::Collider&) { throw std::runtime_error("boom"); };
    Listen(&moverEar->GameObject(), log, "second ear");
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"wall enter mover", "mover enter wall", "second ear enter wall"}));
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_TRUE(capture.Contains("mover"));
    (void)wall;
}

TEST_F(TriggerContact, DisabledComponentsAreNotTold) {
    Wall();
    Recorder* ear = Listen(MakeBox("mover", {.position = Vec3(0.5f, 0, 0), .body = true}), log);
    ear->SetEnabled(false);
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"wall enter mover"}));
}

TEST_F(TriggerContact, InactiveObjectsJoinTheWorldWhenActivated) {
    eng::SceneObject* wall = Wall();
    eng::SceneObject* holder = scene.CreateObject("holder");
    holder->SetActive(false);
    MakeBox("late", {.position = Vec3(0.5f, 0, 0), .body = true, .parent = holder});
    auto& world = engine.Service<eng::PhysicsWorld>();
    EXPECT_EQ(world.ColliderCount(), 1u);
    FixedSteps(engine, 1);
    EXPECT_TRUE(Take().empty());
    holder->SetActive(true);
    EXPECT_EQ(world.ColliderCount(), 2u);
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"wall enter late"}));
    (void)wall;
}

TEST_F(TriggerContact, TriggerFlagTurnedOffEndsTheContact) {
    eng::SceneObject* zone = MakeBox("zone", {.size = Vec3(2), .trigger = true});
    Listen(zone, log);
    MakeBox("crate", {.position = Vec3(0.5f, 0, 0), .trigger = false, .body = true});
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"zone enter crate"}));
    zone->GetComponent<eng::BoxCollider>()->SetTrigger(false);
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"zone exit crate"}));
}

// A pair nobody on either side listens to has no contact and no messages; a listener that
// appears while the boxes already overlap hears Enter at the next step, then Stay and Exit.
TEST_F(TriggerContact, AListenerArrivingMidOverlapHearsEnterAtTheNextStep) {
    const eng::TriggerWants everything{eng::Layers::ALL, eng::Layers::ALL, eng::Layers::ALL};
    enum class Arrival { WantsChange, ComponentAdded, ComponentEnabled, LayerChanged, BodyObjectListens };
    for (Arrival arrival : {Arrival::WantsChange, Arrival::ComponentAdded, Arrival::ComponentEnabled,
                            Arrival::LayerChanged, Arrival::BodyObjectListens}) {
        SCOPED_TRACE(static_cast<int>(arrival));
        auto& world = engine.Service<eng::PhysicsWorld>();
        eng::SceneObject* holder = scene.CreateObject("holder");
        holder->AddComponent<eng::Rigidbody>()->SetKinematic(true);
        eng::SceneObject* mover = MakeBox("mover", {.position = Vec3(0.5f, 0, 0), .parent = holder});
        eng::SceneObject* zone = MakeBox("zone", {.size = Vec3(2)});
        zone->SetLayer(3);
        Recorder* ear = nullptr;
        if (arrival == Arrival::WantsChange || arrival == Arrival::LayerChanged) {
            ear = Listen(mover, log);
            ear->Want(arrival == Arrival::WantsChange ? eng::TriggerWants{} : eng::TriggerWants{.enter = 1u << 4});
        }
        if (arrival == Arrival::ComponentEnabled) {
            ear = Listen(mover, log);
            ear->SetEnabled(false);
        }
        FixedSteps(engine, 3);
        EXPECT_TRUE(Take().empty());
        EXPECT_EQ(world.ContactCount(), 0u);

        switch (arrival) {
            case Arrival::WantsChange: ear->Want(everything); break;
            case Arrival::ComponentAdded: Listen(mover, log); break;
            case Arrival::ComponentEnabled: ear->SetEnabled(true); break;
            case Arrival::LayerChanged: zone->SetLayer(4); break;
            case Arrival::BodyObjectListens: Listen(holder, log, "mover"); break;
        }
        FixedSteps(engine, 2);
        if (arrival == Arrival::LayerChanged)
            EXPECT_EQ(Take(), (Log{"mover enter zone"}));  // it wants Enter only
        else
            EXPECT_EQ(Take(), (Log{"mover enter zone", "mover stay zone"}));
        mover->SetPosition(Vec3(5, 0, 0));
        FixedSteps(engine, 1);
        EXPECT_EQ(Take(), arrival == Arrival::LayerChanged ? Log{} : Log{"mover exit zone"});
        scene.Destroy(holder);
        scene.Destroy(zone);
        FixedSteps(engine, 1);
        Take();
    }
}

// Wants that go away end the contact without a word; they come back as a new contact.
TEST_F(TriggerContact, ListenersThatStopWantingHearNoExitAndEnterAgainLater) {
    MakeBox("zone", {.size = Vec3(2)});
    Recorder* ear = Listen(MakeBox("mover", {.position = Vec3(0.5f, 0, 0), .body = true}), log);
    auto& world = engine.Service<eng::PhysicsWorld>();
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"mover enter zone", "mover stay zone"}));
    ear->Want({});
    FixedSteps(engine, 2);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.ContactCount(), 0u);
    ear->Want({.enter = eng::Layers::ALL, .exit = eng::Layers::ALL});
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"mover enter zone"}));
}

// Each component hears only the kinds and the layers it asked for, whatever its neighbours and
// the other side want.
TEST_F(TriggerContact, EachComponentHearsOnlyTheKindsAndLayersItWants) {
    eng::SceneObject* mover = MakeBox("mover", {.position = Vec3(0.5f, 0, 0), .body = true});
    mover->SetLayer(5);
    Listen(mover, log, "all");
    Listen(mover, log, "enter3")->Want({.enter = 1u << 3});
    Listen(mover, log, "stay5")->Want({.stay = 1u << 5});
    eng::SceneObject* three = MakeBox("three", {.size = Vec3(2)});
    three->SetLayer(3);
    eng::SceneObject* four = MakeBox("four", {.size = Vec3(2)});
    four->SetLayer(4);
    FixedSteps(engine, 2);
    EXPECT_EQ(Take(), (Log{"all enter three", "enter3 enter three", "all enter four", "all stay three",
                           "all stay four"}));
    // The mover's layer is what the other side's listeners choose by.
    Listen(three, log, "z-stay5")->Want({.stay = 1u << 5});
    Listen(four, log, "z-stay3")->Want({.stay = 1u << 3});
    FixedSteps(engine, 1);
    EXPECT_EQ(Take(), (Log{"all stay three", "z-stay5 stay mover", "all stay four"}));
}

}  // namespace
