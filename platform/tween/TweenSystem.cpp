#include "platform/tween/TweenSystem.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

namespace eng {

namespace {

// Frame times add up with rounding errors: 60 steps of 1/60 s may fall a hair short of one
// second. Within this much of its end a tween (or a delay) counts as over, not a frame later.
constexpr float TIME_EPSILON = 1e-5f;

Vec4 FromQuat(Quat q) { return Vec4(q.x, q.y, q.z, q.w); }
Quat ToQuat(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }

// The rotation at progress k along the shorter arc (the end was flipped onto the start's
// hemisphere when it was set); k outside [0, 1] overshoots along the same arc.
Quat Turn(Vec4 from, Vec4 to, float k) { return glm::slerp(ToQuat(from), ToQuat(to), k); }

Quat ShortestTo(Quat from, Quat to) { return glm::dot(from, to) < 0.0f ? -to : to; }

// Counts a running user callback so that no slot is recycled underneath it.
struct CallbackScope {
    explicit CallbackScope(int& d) : depth(d) { ++depth; }
    ~CallbackScope() { --depth; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
    int& depth;
};

}  // namespace

TweenSystem::TweenSystem() {
    hook = Engine::Get().AddHook(FramePhase::Tweens, [this] { Update(); });
}

TweenSystem::~TweenSystem() {
    if (Engine::Exists()) Engine::Get().RemoveHook(hook);
}

// --- Slots ---------------------------------------------------------------------------------

TweenHandle TweenSystem::Add(Entry entry) {
    std::uint32_t index = 0;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
        entry.generation = slots[index].generation;
        slots[index] = std::move(entry);
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        entry.generation = 0;
        slots.push_back(std::move(entry));
    }
    Entry& e = slots[index];
    e.state = SlotState::Alive;
    ++aliveCount;
    // A tween started by a callback of the running pass waits for the next frame.
    e.bornPass = updating ? passCount : 0;
    return TweenHandle(weak_from_this(), index, e.generation);
}

TweenHandle TweenSystem::StartObject(Kind kind, SceneObject* object, int axis, Vec4 given, float duration, Vec3 up) {
    Entry e;
    e.kind = kind;
    e.hasTarget = true;
    e.target = object->Ref();
    e.object = object;
    e.axis = axis;
    e.given = given;
    e.up = up;
    e.duration = duration;
    TweenHandle handle = Add(std::move(e));
    Capture(handle.index);
    return handle;
}

TweenHandle TweenSystem::StartPath(SceneObject* object, std::vector<Vec3> points, float duration,
                                   const PathSettings& settings) {
    Entry e;
    e.kind = Kind::Path;
    e.hasTarget = true;
    e.target = object->Ref();
    e.object = object;
    e.points = std::move(points);
    e.resolution = settings.resolution;
    e.localPath = settings.local;
    e.orientToPath = settings.orientToPath;
    e.up = settings.up;
    e.duration = duration;
    TweenHandle handle = Add(std::move(e));
    Capture(handle.index);
    return handle;
}

TweenHandle TweenSystem::StartValue(Vec4 from, std::function<Vec4()> getter, std::function<void(Vec4)> setter, Vec4 to,
                                    float duration) {
    Entry e;
    e.kind = Kind::Value;
    e.from = from;
    e.explicitFrom = !getter;
    e.getter = std::move(getter);
    e.setter = std::move(setter);
    e.given = to;
    e.duration = duration;
    TweenHandle handle = Add(std::move(e));
    Capture(handle.index);  // may run the getter, which may end the tween at once
    FlushReleased();
    return handle;
}

TweenSystem::Entry* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots.size()) return nullptr;
    Entry& e = slots[index];
    return e.state == SlotState::Alive && e.generation == generation ? &e : nullptr;
}

const TweenSystem::Entry* TweenSystem::Find(std::uint32_t index, std::uint32_t generation) const {
    if (index >= slots.size()) return nullptr;
    const Entry& e = slots[index];
    return e.state == SlotState::Alive && e.generation == generation ? &e : nullptr;
}

bool TweenSystem::Same(std::uint32_t index, std::uint32_t generation) const { return Find(index, generation) != nullptr; }

bool TweenSystem::TargetAlive(const Entry& e) const {
    // Single-threaded: while the weak reference has not expired the raw pointer is valid.
    return !e.hasTarget || (!e.target.Weak().expired() && !e.object->IsDestroyed());
}

void TweenSystem::Release(std::uint32_t index) {
    Entry& e = slots[index];
    if (e.state != SlotState::Alive) return;
    e.state = SlotState::Dead;
    --aliveCount;
    ++e.generation;  // every handle to it goes stale at once
    released.push_back(index);
}

void TweenSystem::FlushReleased() {
    if (updating || callbackDepth > 0 || flushing) return;
    flushing = true;
    while (!released.empty()) {
        const std::uint32_t index = released.back();
        released.pop_back();
        Entry& e = slots[index];
        // Moved out first: destroying a callback's captures may start or kill tweens.
        auto setter = std::exchange(e.setter, nullptr);
        auto getter = std::exchange(e.getter, nullptr);
        auto onUpdate = std::exchange(e.onUpdate, nullptr);
        auto onComplete = std::exchange(e.onComplete, nullptr);
        const std::uint32_t generation = e.generation;
        e = Entry{};
        e.generation = generation;
        freeSlots.push_back(index);
    }
    flushing = false;
}

template <class F>
bool TweenSystem::Guarded(std::uint32_t index, F&& call) {
    const std::uint32_t generation = slots[index].generation;
    try {
        CallbackScope scope(callbackDepth);
        call();
        return true;
    } catch (const std::exception& ex) {
        Log::Error(std::string("Tween callback failed: ") + ex.what());
    } catch (...) {
        Log::Error("Tween callback failed with an unknown exception");
    }
    if (Same(index, generation)) Release(index);
    return false;
}

// --- The frame pass ------------------------------------------------------------------------

void TweenSystem::Advance(std::uint32_t index, Entry& e, float delta) {
    if (!TargetAlive(e)) {
        Release(index);  // the object is gone: end quietly
        return;
    }
    const std::uint32_t generation = e.generation;
    e.stepped = true;
    if (e.delayLeft > 0) {
        e.delayLeft -= delta;
        if (e.delayLeft > TIME_EPSILON) return;
        delta = std::max(0.0f, -e.delayLeft);  // the rest of this frame's time after the wait
        e.delayLeft = 0;
    }
    if (!e.captured) {
        Capture(index);
        if (!Same(index, generation)) return;
    }
    e.time += delta;
    bool finished = false;
    const float u = Progress(e, finished);
    if (!Apply(index, e, u)) return;
    if (e.hasOnUpdate) {
        // Called from a local copy: the callback may replace it or kill the tween.
        auto callback = std::exchange(e.onUpdate, nullptr);
        const bool ok = Guarded(index, callback);
        if (!ok || !Same(index, generation)) return;
        if (!e.onUpdate) e.onUpdate = std::move(callback);
        e.hasOnUpdate = static_cast<bool>(e.onUpdate);
    }
    if (finished) Complete(index, e);
}

void TweenSystem::Complete(std::uint32_t index, Entry& e) {
    auto callback = std::exchange(e.onComplete, nullptr);
    Release(index);
    if (callback) Guarded(index, callback);
}

inline void TweenSystem::Step(std::uint32_t index, Entry& e, float delta) {
    // Most running tweens move or scale a whole vector along an ease, with no wait and no
    // update callback: the same steps as Advance, without what they do not need.
    const bool plain = e.delayLeft <= 0 && e.captured && !e.curve && !e.hasOnUpdate && e.axis < 0 &&
                       (e.kind == Kind::Position || e.kind == Kind::LocalPosition || e.kind == Kind::LocalScale);
    if (!plain || !TargetAlive(e)) return Advance(index, e, delta);
    e.stepped = true;
    e.time += delta;
    bool finished = false;
    const float u = Progress(e, finished);
    ApplyVector(e, EaseValue(e.ease, u));
    if (finished) Complete(index, e);
}

void TweenSystem::Update() {
    if (updating || !Engine::Exists()) return;
    // The slots outlast their tweens (after a burst of coins most of them are free): with
    // nothing running there is nothing to walk.
    if (aliveCount == 0) {
        FlushReleased();
        return;
    }
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    ++passCount;
    updating = true;
    const std::size_t count = slots.size();  // tweens appended by callbacks wait for the next frame
    slots.ForEach(count, [&](std::size_t i, Entry& e) {
        if (e.state != SlotState::Alive || e.bornPass == passCount) return;
        Step(static_cast<std::uint32_t>(i), e, e.unscaled ? unscaled : scaled);
    });
    updating = false;
    FlushReleased();
}

float TweenSystem::FinalProgress(const Entry& e) {
    // An even number of yoyo rounds lands back on the start.
    return e.loopType == TweenLoop::Yoyo && e.loops > 0 && e.loops % 2 == 0 ? 0.0f : 1.0f;
}

// The most common tweens, a whole vector moved or scaled: the same blend as the general
// case, on the three components that are used. False for any other tween.
inline bool TweenSystem::ApplyVector(Entry& e, float k) {
    if (e.axis >= 0) return false;
    switch (e.kind) {
        case Kind::Position: e.object->SetPosition(glm::mix(Vec3(e.from), Vec3(e.to), k)); return true;
        case Kind::LocalPosition: e.object->SetLocalPosition(glm::mix(Vec3(e.from), Vec3(e.to), k)); return true;
        case Kind::LocalScale: e.object->SetLocalScale(glm::mix(Vec3(e.from), Vec3(e.to), k)); return true;
        default: return false;
    }
}

inline float TweenSystem::Progress(Entry& e, bool& finished) {
    finished = false;
    if (e.duration <= 0) {
        finished = true;
        return FinalProgress(e);
    }
    const bool yoyo = e.loopType == TweenLoop::Yoyo;
    if (e.loops < 0) {
        // Endless: keep the clock within one forwards-and-back cycle so it never loses precision.
        const float cycle = yoyo ? 2 * e.duration : e.duration;
        if (e.time >= cycle) e.time = std::fmod(e.time, cycle);
    } else if (e.time >= e.duration * static_cast<float>(e.loops) - TIME_EPSILON) {
        finished = true;
        return FinalProgress(e);
    }
    const int round = static_cast<int>(e.time / e.duration);
    float u = std::clamp((e.time - static_cast<float>(round) * e.duration) / e.duration, 0.0f, 1.0f);
    if (yoyo && (round & 1) == 1) u = 1.0f - u;
    return u;
}

// --- Values --------------------------------------------------------------------------------

void TweenSystem::Capture(std::uint32_t index) {
    Entry& e = slots[index];
    SceneObject* o = e.object;
    auto pick = [&e](Vec3 v) { return e.axis < 0 ? Vec4(v, 0.0f) : Vec4(v[e.axis], 0.0f, 0.0f, 0.0f); };
    switch (e.kind) {
        case Kind::Position: e.from = pick(o->Position()); break;
        case Kind::LocalPosition: e.from = pick(o->LocalPosition()); break;
        case Kind::LocalScale: e.from = pick(o->LocalScale()); break;
        case Kind::Rotation:
        case Kind::LookAt: e.from = FromQuat(o->Rotation()); break;
        case Kind::LocalRotation: e.from = FromQuat(o->LocalRotation()); break;
        case Kind::Path: {
            // The path starts where the object is; the caller's first point usually is that
            // place already, otherwise the object first travels to it.
            const Vec3 start = e.localPath ? o->LocalPosition() : o->Position();
            std::vector<Vec3> route;
            route.reserve(e.points.size() + 1);
            if (e.points.empty() || glm::distance(start, e.points.front()) > 1e-4f) route.push_back(start);
            route.insert(route.end(), e.points.begin(), e.points.end());
            e.path = std::make_unique<CatmullRomPath>(route, e.resolution);
            break;
        }
        case Kind::Value:
            if (!e.explicitFrom && e.getter) {
                const std::uint32_t generation = e.generation;
                Vec4 read = e.from;
                const auto getter = e.getter;
                if (!Guarded(index, [&] { read = getter(); }) || !Same(index, generation)) return;
                e.from = read;
            }
            break;
    }
    e.captured = true;
    ComputeEnd(e);
}

void TweenSystem::ComputeEnd(Entry& e) {
    switch (e.kind) {
        case Kind::Position:
        case Kind::LocalPosition:
        case Kind::LocalScale:
        case Kind::Value: e.to = e.relative ? e.from + e.given : e.given; break;
        case Kind::Rotation:
        case Kind::LocalRotation: {
            const Quat start = ToQuat(e.from);
            const Vec3 euler = e.relative ? EulerFromQuat(start) + Vec3(e.given) : Vec3(e.given);
            e.to = FromQuat(ShortestTo(start, QuatFromEuler(euler)));
            break;
        }
        case Kind::LookAt: {
            const Quat start = ToQuat(e.from);
            const Vec3 dir = Vec3(e.given) - e.object->Position();
            // Standing on the point: there is nothing to face, keep the rotation.
            const Quat end = glm::length(dir) > 1e-6f ? LookRotation(dir, e.up) : start;
            e.to = FromQuat(ShortestTo(start, end));
            break;
        }
        case Kind::Path: break;
    }
}

bool TweenSystem::Apply(std::uint32_t index, Entry& e, float u) {
    const float k = e.curve ? e.curve->Evaluate(u) : EaseValue(e.ease, u);
    SceneObject* o = e.object;
    if (ApplyVector(e, k)) return true;
    auto blend = [&](Vec3 current) {
        if (e.axis < 0) return Vec3(glm::mix(e.from, e.to, k));
        current[e.axis] = Lerp(e.from.x, e.to.x, k);
        return current;
    };
    switch (e.kind) {
        case Kind::Position: o->SetPosition(blend(e.axis < 0 ? Vec3(0.0f) : o->Position())); break;
        case Kind::LocalPosition: o->SetLocalPosition(blend(o->LocalPosition())); break;
        case Kind::LocalScale: o->SetLocalScale(blend(o->LocalScale())); break;
        case Kind::Rotation:
        case Kind::LookAt: o->SetRotation(Turn(e.from, e.to, k)); break;
        case Kind::LocalRotation: o->SetLocalRotation(Turn(e.from, e.to, k)); break;
        case Kind::Path: {
            const float along = std::clamp(k, 0.0f, 1.0f);
            const Vec3 point = e.path->PointAt(along);
            if (e.localPath)
                o->SetLocalPosition(point);
            else
                o->SetPosition(point);
            if (e.orientToPath) {
                Vec3 dir = e.path->DirectionAt(along);
                // Heading back on a yoyo round: face the way it now travels.
                const int round = e.duration > 0 ? static_cast<int>(e.time / e.duration) : 0;
                if (e.loopType == TweenLoop::Yoyo && (round & 1) == 1) dir = -dir;
                if (glm::length(dir) > 0.0f) {
                    const Quat facing = LookRotation(dir, e.up);
                    if (e.localPath)
                        o->SetLocalRotation(facing);
                    else
                        o->SetRotation(facing);
                }
            }
            break;
        }
        case Kind::Value: {
            if (!e.setter) break;
            const std::uint32_t generation = e.generation;
            const Vec4 value = glm::mix(e.from, e.to, k);
            // The setter runs in place: a kill only marks the slot, so it stays intact.
            e.inSetter = true;
            const bool ok = Guarded(index, [&] { e.setter(value); });
            e.inSetter = false;
            return ok && Same(index, generation);
        }
    }
    return true;
}

// --- Kill ----------------------------------------------------------------------------------

void TweenSystem::KillAt(std::uint32_t index, bool complete) {
    Entry& e = slots[index];
    if (e.state != SlotState::Alive) return;
    const std::uint32_t generation = e.generation;
    if (complete && TargetAlive(e)) {
        if (!e.captured) {
            Capture(index);
            if (!Same(index, generation)) return;
        }
        // Completed from inside its own setter: the value is being set already.
        if (!e.inSetter && !Apply(index, e, FinalProgress(e))) return;
        auto callback = std::exchange(e.onComplete, nullptr);
        Release(index);
        if (callback) Guarded(index, callback);
    } else {
        Release(index);
    }
}

int TweenSystem::Kill(const SceneObject* target, bool complete) {
    if (!target) return 0;
    // Collected first: completions may start tweens on the same object, which stay.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> doomed;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Entry& e = slots[i];
        if (e.state != SlotState::Alive || !e.hasTarget || e.object != target || e.target.Weak().expired()) continue;
        if (TargetAlive(e))
            doomed.emplace_back(static_cast<std::uint32_t>(i), e.generation);
        else
            Release(static_cast<std::uint32_t>(i));  // ended already with its object, quietly
    }
    int killed = 0;
    for (const auto& [index, generation] : doomed) {
        if (!Same(index, generation)) continue;
        KillAt(index, complete);
        ++killed;
    }
    FlushReleased();
    return killed;
}

void TweenSystem::KillAll(bool complete) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> doomed;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].state == SlotState::Alive) doomed.emplace_back(static_cast<std::uint32_t>(i), slots[i].generation);
    for (const auto& [index, generation] : doomed)
        if (Same(index, generation)) KillAt(index, complete);
    FlushReleased();
}

std::size_t TweenSystem::RunningCount() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].state == SlotState::Alive && TargetAlive(slots[i])) ++count;
    return count;
}

void TweenSystem::SetDelay(std::uint32_t index, float seconds) {
    Entry& e = slots[index];
    if (e.stepped) {
        Log::Warning("TweenHandle::SetDelay on a tween that already runs is ignored");
        return;
    }
    e.delayLeft = seconds > 0 ? seconds : 0.0f;
    // The start value is taken again when the wait is over.
    if (e.delayLeft > 0 && !(e.kind == Kind::Value && e.explicitFrom)) e.captured = false;
}

}  // namespace eng
