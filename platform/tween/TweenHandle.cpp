/*
 * Turns calls on a handle into reads and writes of its tween's slot in TweenSystem. The weak
 * reference is locked first, which also keeps the system alive for the length of the call; then
 * Find matches index and generation, so a handle whose slot was released or reused finds nothing
 * and the call has no effect. Setters write straight into the entry, and the tween picks the
 * change up the next time it is stepped.
 */
#include "platform/tween/TweenHandle.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenSystem.h"

#include <algorithm>

namespace eng {

bool TweenHandle::IsActive() const {
    auto owner = system.lock();
    if (!owner) return false;
    const TweenSystem::Entry* e = owner->Find(index, generation);
    // A slot stays alive after its object is destroyed until a pass or a kill releases it, so the
    // target is checked as well.
    return e && owner->TargetAlive(*e);
}

bool TweenHandle::IsPlaying() const {
    auto owner = system.lock();
    if (!owner) return false;
    const TweenSystem::Entry* e = owner->Find(index, generation);
    return e && owner->TargetAlive(*e) && e->delayLeft <= 0;
}

void TweenHandle::Kill(bool complete) const {
    auto owner = system.lock();
    // KillAt looks only at the slot's state, so the generation has to be matched here or a stale
    // handle could end a newer tween.
    if (!owner || !owner->Find(index, generation)) return;
    owner->KillAt(index, complete);
    // Does nothing during a frame pass or a callback; the slot is then recycled by a later flush.
    owner->FlushReleased();
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (auto owner = system.lock())
        if (TweenSystem::Entry* e = owner->Find(index, generation)) {
            e->ease = ease;
            // Apply prefers a curve over the ease, so a curve set earlier must be dropped for the
            // ease to count.
            e->curveHeld.reset();
            e->curve = nullptr;
        }
    return *this;
}

TweenHandle TweenHandle::SetEase(const Curve& curve) const {
    if (auto owner = system.lock())
        if (TweenSystem::Entry* e = owner->Find(index, generation)) {
            e->curveHeld = std::make_shared<const Curve>(curve);
            e->curve = e->curveHeld.get();
        }
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (auto owner = system.lock())
        if (owner->Find(index, generation)) owner->SetDelay(index, seconds);
    return *this;
}

TweenHandle TweenHandle::SetLoops(int count, TweenLoop type) const {
    if (auto owner = system.lock())
        if (TweenSystem::Entry* e = owner->Find(index, generation)) {
            // A count of 0 plays once and -5 loops endlessly, like -1.
            e->loops = count < 0 ? -1 : std::max(1, count);
            e->loopType = type;
        }
    return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool on) const {
    if (auto owner = system.lock())
        if (TweenSystem::Entry* e = owner->Find(index, generation)) e->unscaled = on;
    return *this;
}

TweenHandle TweenHandle::SetRelative(bool on) const {
    if (auto owner = system.lock())
        if (TweenSystem::Entry* e = owner->Find(index, generation)) {
            if (e->kind == TweenSystem::Kind::LookAt || e->kind == TweenSystem::Kind::Path) {
                Log::Warning("TweenHandle::SetRelative: look-at and path tweens take world points; ignored");
            } else {
                e->relative = on;
                // The end was already worked out at capture: from 3 with a given 5, it moves from
                // 5 to 8. An uncaptured tween gets its end in Capture.
                if (e->captured) TweenSystem::ComputeEnd(*e);
            }
        }
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    if (auto owner = system.lock())
        if (TweenSystem::Entry* e = owner->Find(index, generation)) e->onComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    if (auto owner = system.lock())
        if (TweenSystem::Entry* e = owner->Find(index, generation)) {
            e->onUpdate = std::move(callback);
            // Step reads this flag to choose its short path, which runs no update callback, so it
            // must change along with the function.
            e->hasOnUpdate = static_cast<bool>(e->onUpdate);
        }
    return *this;
}

TweenHandle TweenHandle::LinkTo(SceneObject* object) const {
    if (auto owner = system.lock())
        if (TweenSystem::Entry* e = owner->Find(index, generation)) {
            if (e->kind != TweenSystem::Kind::Value) {
                Log::Warning("TweenHandle::LinkTo: a transform tween stays bound to its own object");
            } else if (!object) {
                e->hasTarget = false;
                e->target.Reset();
                e->object = nullptr;
            } else {
                e->hasTarget = true;
                e->target = object->Ref();
                e->object = object;
            }
        }
    return *this;
}

bool TweenHandle::operator==(const TweenHandle& other) const {
    // Compares ownership without locking, so handles still compare correctly after the system is
    // gone, and two default-made ones are equal.
    const bool sameSystem = !system.owner_before(other.system) && !other.system.owner_before(system);
    return sameSystem && index == other.index && generation == other.generation;
}

}  // namespace eng
