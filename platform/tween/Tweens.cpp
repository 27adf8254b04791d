/*
 * Checks the arguments of each start call and passes it on as one StartObject, StartPath or
 * StartValue call on the engine's TweenSystem. Object tweens get the system through ForObject,
 * free values through Running; a nullptr from either makes the start call return an empty handle.
 * Values of every width travel as a Vec4 with zeros in the spare components, and durations are
 * clamped by Seconds. Start calls reach the system with Service, which makes it on first use,
 * while Kill, KillAll and RunningCount use FindService and treat an absent system as one without
 * tweens.
 */
#include "platform/tween/Tweens.h"

#include "platform/base/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenSystem.h"

#include <string>
#include <utility>

namespace eng {

namespace {

// Engine::Exists() is tested first so that Get() is reached only with an engine running. `caller`
// serves only the log text.
TweenSystem* Running(const char* caller) {
    if (!Engine::Exists()) {
        Log::Error(std::string(caller) + ": no engine is running");
        return nullptr;
    }
    return &Engine::Get().Service<TweenSystem>();
}

// The system for a tween of `object`, or nullptr (logged) when it cannot start.
TweenSystem* ForObject(const char* caller, const SceneObject* object) {
    // Running is asked last, so a start refused for a null or destroyed object does not create the
    // service. Null is logged as an error, a destroyed object only as a warning.
    if (!object) {
        Log::Error(std::string(caller) + ": no object to tween");
        return nullptr;
    }
    if (!IsAlive(object)) {
        Log::Warning(std::string(caller) + ": object " + object->Name() + " is destroyed; no tween started");
        return nullptr;
    }
    return Running(caller);
}

// Negative or NaN durations mean "at once".
float Seconds(float duration) { return duration > 0 ? duration : 0.0f; }

// A value cast from outside the enum, such as 5, falls back to 0 (X). The result is therefore
// never -1, which StartObject would take as "all components".
int AxisIndex(Axis axis) {
    const int i = static_cast<int>(axis);
    return i >= 0 && i <= 2 ? i : 0;
}

}  // namespace

// Axis -1 tweens all three components; the w of the Vec4 is only padding.
TweenHandle Tweens::Move(SceneObject* object, Vec3 target, float duration) {
    TweenSystem* s = ForObject("Tweens::Move", object);
    return s ? s->StartObject(TweenSystem::Kind::Position, object, -1, Vec4(target, 0.0f), Seconds(duration))
             : TweenHandle();
}

TweenHandle Tweens::MoveLocal(SceneObject* object, Vec3 target, float duration) {
    TweenSystem* s = ForObject("Tweens::MoveLocal", object);
    return s ? s->StartObject(TweenSystem::Kind::LocalPosition, object, -1, Vec4(target, 0.0f), Seconds(duration))
             : TweenHandle();
}

// The single target goes in x whichever axis is meant, and the index tells which component it is
// for: Axis::Y with target 3 passes axis 1 and Vec4(3, 0, 0, 0).
TweenHandle Tweens::MoveAxis(SceneObject* object, Axis axis, float target, float duration) {
    TweenSystem* s = ForObject("Tweens::MoveAxis", object);
    return s ? s->StartObject(TweenSystem::Kind::Position, object, AxisIndex(axis), Vec4(target, 0.0f, 0.0f, 0.0f),
                              Seconds(duration))
             : TweenHandle();
}

TweenHandle Tweens::MoveLocalAxis(SceneObject* object, Axis axis, float target, float duration) {
    TweenSystem* s = ForObject("Tweens::MoveLocalAxis", object);
    return s ? s->StartObject(TweenSystem::Kind::LocalPosition, object, AxisIndex(axis),
                              Vec4(target, 0.0f, 0.0f, 0.0f), Seconds(duration))
             : TweenHandle();
}

TweenHandle Tweens::Scale(SceneObject* object, Vec3 target, float duration) {
    TweenSystem* s = ForObject("Tweens::Scale", object);
    return s ? s->StartObject(TweenSystem::Kind::LocalScale, object, -1, Vec4(target, 0.0f), Seconds(duration))
             : TweenHandle();
}

// Same packing as MoveAxis: the target sits in x and the axis index selects the component, so
// tweens on different axes stay separate entries.
TweenHandle Tweens::ScaleAxis(SceneObject* object, Axis axis, float target, float duration) {
    TweenSystem* s = ForObject("Tweens::ScaleAxis", object);
    return s ? s->StartObject(TweenSystem::Kind::LocalScale, object, AxisIndex(axis), Vec4(target, 0.0f, 0.0f, 0.0f),
                              Seconds(duration))
             : TweenHandle();
}

// The angles are handed over in degrees exactly as given, without wrapping or conversion here.
TweenHandle Tweens::Rotate(SceneObject* object, Vec3 eulerDegrees, float duration) {
    TweenSystem* s = ForObject("Tweens::Rotate", object);
    return s ? s->StartObject(TweenSystem::Kind::Rotation, object, -1, Vec4(eulerDegrees, 0.0f), Seconds(duration))
             : TweenHandle();
}

TweenHandle Tweens::RotateLocal(SceneObject* object, Vec3 eulerDegrees, float duration) {
    TweenSystem* s = ForObject("Tweens::RotateLocal", object);
    return s ? s->StartObject(TweenSystem::Kind::LocalRotation, object, -1, Vec4(eulerDegrees, 0.0f),
                              Seconds(duration))
             : TweenHandle();
}

// The one object start here that passes `up` to StartObject; the others leave it at the +Y
// default.
TweenHandle Tweens::LookAt(SceneObject* object, Vec3 worldPoint, float duration, Vec3 up) {
    TweenSystem* s = ForObject("Tweens::LookAt", object);
    if (!s) return {};
    return s->StartObject(TweenSystem::Kind::LookAt, object, -1, Vec4(worldPoint, 0.0f), Seconds(duration), up);
}

// Only the resolution is taken from the caller; the other settings keep their defaults, so the
// points are in world space and the object is not turned. The range check on the resolution
// happens in the overload called here.
TweenHandle Tweens::Path(SceneObject* object, std::vector<Vec3> points, float duration, int resolution) {
    PathSettings settings;
    settings.resolution = resolution;
    return Path(object, std::move(points), duration, settings);
}

TweenHandle Tweens::Path(SceneObject* object, std::vector<Vec3> points, float duration, const PathSettings& settings) {
    TweenSystem* s = ForObject("Tweens::Path", object);
    if (!s) return {};
    // This comes after ForObject, so `object` is known to be non-null when its name is logged. A
    // single point is accepted and passed on.
    if (points.empty()) {
        Log::Error("Tweens::Path: no points for " + object->Name());
        return {};
    }
    // Work on a copy, since the caller's settings are const. A resolution of 0 or -3 becomes 1,
    // while the warning still quotes the number that was given.
    PathSettings checked = settings;
    if (checked.resolution < 1) {
        Log::Warning("Tweens::Path: resolution " + std::to_string(settings.resolution) + " is below 1; using 1");
        checked.resolution = 1;
    }
    return s->StartPath(object, std::move(points), Seconds(duration), checked);
}

// The null getter tells StartValue that `from` is an explicit start. The setter is wrapped to
// unpack x, and because the wrapper itself is never empty, it has to test the caller's function:
// calling an empty std::function throws.
TweenHandle Tweens::Float(float from, float to, float duration, std::function<void(float)> setter) {
    TweenSystem* s = Running("Tweens::Float");
    if (!s) return {};
    return s->StartValue(Vec4(from, 0.0f, 0.0f, 0.0f), nullptr,
                         [set = std::move(setter)](Vec4 v) { if (set) set(v.x); }, Vec4(to, 0.0f, 0.0f, 0.0f),
                         Seconds(duration));
}

TweenHandle Tweens::Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    TweenSystem* s = Running("Tweens::Float");
    if (!s) return {};
    // Without a getter the tween starts from 0 through the explicit overload. The setter is moved
    // only on the branch taken, so it is still intact here.
    if (!getter) return Float(0.0f, to, duration, std::move(setter));
    // Vec4(0.0f) is just a placeholder for the start, which comes from the getter.
    return s->StartValue(Vec4(0.0f), [get = std::move(getter)] { return Vec4(get(), 0.0f, 0.0f, 0.0f); },
                         [set = std::move(setter)](Vec4 v) { if (set) set(v.x); }, Vec4(to, 0.0f, 0.0f, 0.0f),
                         Seconds(duration));
}

// Vec2(v) keeps x and y and drops the two padding components added on the way in.
TweenHandle Tweens::Vector2(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter) {
    TweenSystem* s = Running("Tweens::Vector2");
    if (!s) return {};
    return s->StartValue(Vec4(from, 0.0f, 0.0f), nullptr, [set = std::move(setter)](Vec4 v) { if (set) set(Vec2(v)); },
                         Vec4(to, 0.0f, 0.0f), Seconds(duration));
}

TweenHandle Tweens::Vector2(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration) {
    TweenSystem* s = Running("Tweens::Vector2");
    if (!s) return {};
    // As with Float, a missing getter means a start at zero.
    if (!getter) return Vector2(Vec2(0.0f), to, duration, std::move(setter));
    return s->StartValue(Vec4(0.0f), [get = std::move(getter)] { return Vec4(get(), 0.0f, 0.0f); },
                         [set = std::move(setter)](Vec4 v) { if (set) set(Vec2(v)); }, Vec4(to, 0.0f, 0.0f),
                         Seconds(duration));
}

TweenHandle Tweens::Vector3(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter) {
    TweenSystem* s = Running("Tweens::Vector3");
    if (!s) return {};
    // Vec3(v) drops the padding w before the caller's setter sees the value.
    return s->StartValue(Vec4(from, 0.0f), nullptr, [set = std::move(setter)](Vec4 v) { if (set) set(Vec3(v)); },
                         Vec4(to, 0.0f), Seconds(duration));
}

TweenHandle Tweens::Vector3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration) {
    TweenSystem* s = Running("Tweens::Vector3");
    if (!s) return {};
    if (!getter) return Vector3(Vec3(0.0f), to, duration, std::move(setter));
    return s->StartValue(Vec4(0.0f), [get = std::move(getter)] { return Vec4(get(), 0.0f); },
                         [set = std::move(setter)](Vec4 v) { if (set) set(Vec3(v)); }, Vec4(to, 0.0f),
                         Seconds(duration));
}

// The types already match, so getter and setter need no wrapper and StartValue receives the setter
// just as the caller gave it.
TweenHandle Tweens::Vector4(Vec4 from, Vec4 to, float duration, std::function<void(Vec4)> setter) {
    TweenSystem* s = Running("Tweens::Vector4");
    if (!s) return {};
    return s->StartValue(from, nullptr, std::move(setter), to, Seconds(duration));
}

// No separate branch for an empty getter is needed: passing it on with a zero start gives the same
// arguments as the explicit overload called with from = Vec4(0).
TweenHandle Tweens::Vector4(std::function<Vec4()> getter, std::function<void(Vec4)> setter, Vec4 to, float duration) {
    TweenSystem* s = Running("Tweens::Vector4");
    if (!s) return {};
    return s->StartValue(Vec4(0.0f), std::move(getter), std::move(setter), to, Seconds(duration));
}

// FindService keeps a kill from creating the system merely to find it empty; with no engine or no
// system the count is 0.
int Tweens::Kill(const SceneObject* object, bool complete) {
    if (!Engine::Exists()) return 0;
    TweenSystem* s = Engine::Get().FindService<TweenSystem>();
    return s ? s->Kill(object, complete) : 0;
}

void Tweens::KillAll(bool complete) {
    if (!Engine::Exists()) return;
    if (TweenSystem* s = Engine::Get().FindService<TweenSystem>()) s->KillAll(complete);
}

// Like Kill, this only looks the system up, so polling the count has no side effect on the
// engine's services.
std::size_t Tweens::RunningCount() {
    if (!Engine::Exists()) return 0;
    const TweenSystem* s = Engine::Get().FindService<TweenSystem>();
    return s ? s->RunningCount() : 0;
}

}  // namespace eng
