/*
 * Builds box objects in the active scene and records the trigger messages they receive as lines of
 * text. A test creates an engine, makes boxes, attaches recorders that share one log, advances
 * whole fixed steps and compares the log. Since all recorders append to the same vector, it also
 * shows the order of delivery across objects.
 */
#pragma once
// Small scene builders and a message recorder shared by the physics tests.
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

// Writes "<who> enter|stay|exit <other object's name>" for every trigger message it hears;
// it wants every message from every layer unless told otherwise.
class Recorder : public eng::Component {
public:
    // Must be set before the first message, because Note dereferences it unchecked; Listen does
    // so.
    std::vector<std::string>* log = nullptr;
    std::string who;
    std::function<void(const std::string& kind, eng::Collider& other)> react;

    void OnTriggerEnter(eng::Collider& other) override { Note("enter", other); }
    void OnTriggerStay(eng::Collider& other) override { Note("stay", other); }
    void OnTriggerExit(eng::Collider& other) override { Note("exit", other); }
    eng::TriggerWants WantsTriggers() const override { return wants; }
    void Want(eng::TriggerWants value) {
        // Stored before the notification, so whoever asks again gets the new value.
        wants = value;
        TriggerWantsChanged();
    }

private:
    eng::TriggerWants wants{eng::Layers::ALL, eng::Layers::ALL, eng::Layers::ALL};
    void Note(const std::string& kind, eng::Collider& other) {
        log->push_back(who + " " + kind + " " + other.GameObject().Name());
        // Runs after the line is logged, so a handler that throws or destroys the other object
        // still leaves its message.
        if (react) react(kind, other);
    }
};

struct BoxSpec {
    eng::Vec3 position{0};
    eng::Vec3 size{1};
    bool trigger = true;
    bool body = false;
    eng::SceneObject* parent = nullptr;
};

inline eng::SceneObject* MakeBox(const std::string& name, const BoxSpec& shape) {
    eng::SceneObject* o = eng::Scene::Active().CreateObject(name, shape.parent);
    o->SetPosition(shape.position);
    auto* box = o->AddComponent<eng::BoxCollider>();
    box->SetSize(shape.size);
    box->SetTrigger(shape.trigger);
    if (shape.body) o->AddComponent<eng::Rigidbody>()->SetKinematic(true);
    return o;
}

// The log must outlive the recorder, which keeps its address. Each call adds another recorder, so
// one object can have several under different names.
inline Recorder* Listen(eng::SceneObject* o, std::vector<std::string>& log, std::string who = "") {
    auto* r = o->AddComponent<Recorder>();
    r->log = &log;
    r->who = who.empty() ? o->Name() : who;
    return r;
}

// Frames of exactly one fixed step each.
inline void FixedSteps(eng::Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.Step(eng::Time::FIXED_DELTA_TIME);
}

}  // namespace physics_test
