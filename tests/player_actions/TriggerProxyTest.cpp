// TriggerProxy on a body and on a probe below it: each passes on only the contacts of its own
// colliders, to its subscribers in subscription order.
#include "player/TriggerProxy.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds small scenes of overlapping trigger boxes in a running engine and checks which contacts
// each proxy hands to its subscribers. A test places objects with Box, subscribes through Listen
// or its own lambdas, advances the engine with Steps, then compares what the subscribers recorded.
// Contacts arise only while stepping, so moving or adding a box shows no effect until the next
// Steps call. Listen's subscribers append to the shared `lines`, which tests clear between phases
// so that each comparison covers one phase.
class TriggerProxyTest : public ::testing::Test {
protected:
    // `at` is relative to the parent, so a probe at z = 3 under a body at the origin also sits at
    // world z = 3.
    eng::SceneObject* Box(const std::string& name, eng::SceneObject* parent, eng::Vec3 at) {
        eng::SceneObject* o = engine.GetScene().CreateObject(name, parent);
        o->SetLocalPosition(at);
        o->AddComponent<eng::BoxCollider>()->SetTrigger(true);
        return o;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
    // "<kind> <other> at <self>" lines.
    void Listen(TriggerProxy* proxy, const std::string& tag) {
        // `tag` is captured by value because the subscriber outlives this call, while the
        // parameter is only a reference.
        proxy->triggerEnter.Add([this, tag](eng::Collider& o, eng::SceneObject& s) {
            lines.push_back(tag + " enter " + o.GameObject().Name() + " at " + s.Name());
        });
        proxy->triggerExit.Add([this, tag](eng::Collider& o, eng::SceneObject& s) {
            lines.push_back(tag + " exit " + o.GameObject().Name() + " at " + s.Name());
        });
    }

    eng::Engine engine;
    std::vector<std::string> lines;
};

TEST_F(TriggerProxyTest, TheBodyHearsOnlyItsOwnBoxAndTheProbeOnlyItsOwn) {
    eng::SceneObject* body = Box("Body", nullptr, {0, 0, 0});
    body->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    // The probe gets a collider but no rigidbody of its own; the only one is on its parent.
    eng::SceneObject* probe = Box("Probe", body, {0, 0, 3});
    Listen(body->AddComponent<TriggerProxy>(), "body");
    Listen(probe->AddComponent<TriggerProxy>(), "probe");

    // Touches the probe only, then the body only, then neither.
    eng::SceneObject* wall = Box("Wall", nullptr, {0, 0, 3.5f});
    Steps(2);
    EXPECT_EQ(lines, (std::vector<std::string>{"probe enter Wall at Probe"}));
    lines.clear();
    wall->SetPosition({0, 0, 0.2f});
    Steps(2);
    // Moving the wall from 3.5 to 0.2 ends one contact and starts another, reported by two
    // different proxies. Sorting keeps their relative order out of the check.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"body enter Wall at Body", "probe exit Wall at Probe"}));
    lines.clear();
    wall->SetPosition({0, 0, 20});
    Steps(2);
    EXPECT_EQ(lines, (std::vector<std::string>{"body exit Wall at Body"}));
}

TEST_F(TriggerProxyTest, SubscribersRunInOrderAndMayLeaveWhileCalled) {
    eng::SceneObject* body = Box("Body", nullptr, {0, 0, 0});
    body->AddComponent<eng::Rigidbody>();
    auto* proxy = body->AddComponent<TriggerProxy>();
    std::vector<int> calls;
    // Declared ahead of the first subscriber, which captures it by reference; the real id exists
    // only once the second Add has returned.
    TriggerProxy::Id second = 0;
    proxy->triggerStay.Add([&](eng::Collider&, eng::SceneObject&) {
        calls.push_back(1);
        proxy->triggerStay.Remove(second);  // takes effect from the next contact on
    });
    second = proxy->triggerStay.Add([&](eng::Collider&, eng::SceneObject&) { calls.push_back(2); });
    proxy->triggerStay.Add([&](eng::Collider&, eng::SceneObject&) { calls.push_back(3); });
    Box("Wall", nullptr, {0, 0, 0.5f});
    Steps(3);  // enter, then two stays
    // The first stay gives 1, 2, 3 although 2 was removed during it; the second gives 1, 3. Remove
    // then runs again with an id already gone, and 3 must still be called.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(TriggerProxyTest, TheBodyPassesOnTheProbesContactsUnlessTheProbesOwnProxyDoes) {
    enum class ProbeProxy { None, Disabled, Enabled };
    for (ProbeProxy probeProxy : {ProbeProxy::None, ProbeProxy::Disabled, ProbeProxy::Enabled}) {
        SCOPED_TRACE(static_cast<int>(probeProxy));
        lines.clear();
        eng::SceneObject* body = Box("Body", nullptr, {0, 0, 0});
        body->AddComponent<eng::Rigidbody>()->SetKinematic(true);
        eng::SceneObject* probe = Box("Probe", body, {0, 0, 3});
        Listen(body->AddComponent<TriggerProxy>(), "body");
        if (probeProxy != ProbeProxy::None) {
            auto* proxy = probe->AddComponent<TriggerProxy>();
            // A disabled proxy counts like a missing one: the body still reports the probe's
            // contact.
            proxy->SetEnabled(probeProxy == ProbeProxy::Enabled);
        }
        eng::SceneObject* wall = Box("Wall", nullptr, {0, 0, 3.5f});
        Steps(2);
        // The wall at 3.5 meets the probe's box, yet the line ends in "at Body": the subscriber is
        // given the body, not the probe.
        const std::vector<std::string> bodyHears{"body enter Wall at Body"};
        // Nobody subscribes to the probe's proxy, so in the enabled case the contact is recorded
        // nowhere, and the body must stay silent even so.
        EXPECT_EQ(lines, probeProxy == ProbeProxy::Enabled ? std::vector<std::string>{} : bodyHears);
        engine.GetScene().Destroy(body);
        engine.GetScene().Destroy(wall);
        // Steps once without the old boxes before the next round builds new ones in the same
        // places; any exit lines this causes are dropped by the clear at the top of the loop.
        Steps(1);
    }
}

// A subscriber hears only the layers it asked for, and one that subscribes while the boxes
// already overlap (and nobody listened before) hears Enter at the next step.
TEST_F(TriggerProxyTest, SubscribersHearTheirLayersAndLateOnesHearEnter) {
    eng::SceneObject* body = Box("Body", nullptr, {0, 0, 0});
    body->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    auto* proxy = body->AddComponent<TriggerProxy>();
    eng::SceneObject* shoal = Box("Shoal", nullptr, {0, 0, 0.5f});
    shoal->SetLayer(6);
    eng::SceneObject* weed = Box("Weed", nullptr, {0, 0, -0.5f});
    weed->SetLayer(7);
    // The overlaps begin here, while the proxy has no subscribers at all.
    Steps(2);
    EXPECT_TRUE(lines.empty());

    const TriggerProxy::Id late = proxy->triggerEnter.Add(
        [this](eng::Collider& o, eng::SceneObject&) { lines.push_back("enter " + o.GameObject().Name()); },
        eng::Layers::Bit(6));
    proxy->triggerEnter.Add([this](eng::Collider& o, eng::SceneObject&) { lines.push_back("enter7 " + o.GameObject().Name()); },
                            eng::Layers::Bit(7));
    proxy->triggerStay.Add([this](eng::Collider& o, eng::SceneObject&) { lines.push_back("stay " + o.GameObject().Name()); },
                           eng::Layers::Bit(7));
    Steps(2);
    // The first step brings both enters, the second only the weed's stay, since no stay subscriber
    // asked for layer 6.
    EXPECT_EQ(lines, (std::vector<std::string>{"enter Shoal", "enter7 Weed", "stay Weed"}));
    lines.clear();

    // The Enter subscriber leaves and comes back: the shoal is a new contact for it.
    proxy->triggerEnter.Remove(late);
    // A step in which nobody asks for layer 6, so the shoal's contact goes unheard before the new
    // subscriber arrives.
    Steps(1);
    proxy->triggerEnter.Add([this](eng::Collider& o, eng::SceneObject&) { lines.push_back("again " + o.GameObject().Name()); },
                            eng::Layers::Bit(6));
    Steps(1);
    // One "stay Weed" comes from each of the two steps. "enter7 Weed" does not return, because
    // layer 7 kept its subscribers throughout and the weed is no new contact.
    EXPECT_EQ(lines, (std::vector<std::string>{"stay Weed", "stay Weed", "again Shoal"}));
}

}  // namespace
