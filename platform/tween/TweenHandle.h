#pragma once
// A weak, copyable reference to one running tween. It never keeps the tween alive: once the
// tween completes, is killed or loses its target, every call on the handle does nothing and
// IsActive() reads false. A default-made handle refers to no tween.
//
// The setters return a copy of the handle, so they chain straight after a start call:
//   eng::TweenHandle h = eng::Tweens::Scale(obj, eng::Vec3(1), 0.3f)
//                            .SetEase(eng::Ease::OutBounce)
//                            .OnComplete([] { /* landed */ });
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace eng {

class Curve;
class SceneObject;
class TweenSystem;

enum class TweenLoop : std::int32_t {
    Restart = 0,  // every round runs from the start value to the end value
    Yoyo = 1,     // rounds alternate: forwards, then back along the same easing
};

class TweenHandle {
public:
    TweenHandle() = default;

    // Waiting out its delay or running.
    bool IsActive() const;
    // Running: active and past its delay.
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

    // Ends the tween. Without `complete` the value stays where it is and no completion runs;
    // with it the value jumps to where the tween would end and the completion runs.
    void Kill(bool complete = false) const;

    TweenHandle SetEase(Ease ease) const;
    // A key-frame curve of progress over normalised time (copied into the tween).
    TweenHandle SetEase(const Curve& curve) const;
    // Waits `seconds` before starting; the start value is taken when the wait ends. Only
    // for a tween that has not advanced yet (set it right after starting the tween).
    TweenHandle SetDelay(float seconds) const;
    // Plays `count` rounds in all (1: once); -1 loops until killed.
    TweenHandle SetLoops(int count, TweenLoop type = TweenLoop::Restart) const;
    // Advances with the unscaled frame time, so it runs while the time scale is 0.
    TweenHandle SetUnscaled(bool on = true) const;
    // The target given to the start call becomes an offset from the start value.
    TweenHandle SetRelative(bool on = true) const;
    // Runs once, in the tweens phase of the frame the tween ends (after its last update).
    TweenHandle OnComplete(std::function<void()> callback) const;
    // Runs after every step that changed the value.
    TweenHandle OnUpdate(std::function<void()> callback) const;
    // Binds a free-value tween to an object: it ends silently once the object is destroyed,
    // and Tweens::Kill(object) ends it. (Transform tweens are bound to their object already.)
    TweenHandle LinkTo(SceneObject* object) const;

    // Same tween (or both none).
    bool operator==(const TweenHandle& other) const;

private:
    friend class TweenSystem;
    TweenHandle(std::weak_ptr<TweenSystem> owner, std::uint32_t slotIndex, std::uint32_t slotGeneration)
        : system(std::move(owner)), index(slotIndex), generation(slotGeneration) {}

    std::weak_ptr<TweenSystem> system;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

}  // namespace eng
