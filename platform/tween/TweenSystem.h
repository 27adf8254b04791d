#pragma once
// The engine service that owns and advances every tween. It is made on first use with
// Engine::Get().Service<TweenSystem>() (the Tweens entry points do that) and advances all
// running tweens once a frame in the Tweens phase, after Update and the routines; completion
// callbacks run there. A tween started during a frame's Update or routines advances in the
// same frame's Tweens phase, by that frame's time.
//
// Tweens live in slots that are reused; handles name a slot and its generation. Callbacks may
// start and kill tweens (their own included) at any time: killed tweens are only marked during
// a pass and their slots are recycled once no callback is running.
#include "platform/scene/Engine.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/tween/CatmullRomPath.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class SceneObject;

class TweenSystem : public std::enable_shared_from_this<TweenSystem> {
public:
    TweenSystem();
    ~TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // One step of every running tween by this frame's scaled or unscaled time. The engine
    // calls it in the Tweens phase; calling it from inside a tween callback does nothing.
    void Update();

    // Tweens waiting out a delay or running, whose target (if any) still exists.
    std::size_t RunningCount() const;
    // Ends every tween of `target` (see TweenHandle::Kill); returns how many.
    int Kill(const SceneObject* target, bool complete = false);
    void KillAll(bool complete = false);

private:
    friend class Tweens;
    friend class TweenHandle;

    enum class Kind : std::int32_t { Position, LocalPosition, LocalScale, Rotation, LocalRotation, LookAt, Path, Value };
    enum class SlotState : std::int32_t { Free, Alive, Dead };

    // What the frame pass reads comes first, in the first two cache lines of an entry; the
    // callbacks, the path and the caller's values follow.
    struct Entry {
        Kind kind = Kind::Value;
        SlotState state = SlotState::Free;
        std::uint32_t generation = 0;
        int axis = -1;               // one component 0..2 of a vector target, or -1 for all
        std::uint64_t bornPass = 0;  // the pass it was started in (skipped by that pass)
        int loops = 1;               // rounds in all; negative: endless
        TweenLoop loopType = TweenLoop::Restart;
        Ease ease = DEFAULT_EASE;
        bool hasTarget = false;
        bool captured = false;  // start (and end) values taken
        bool stepped = false;   // advanced by a pass at least once
        bool inSetter = false;  // its setter is running (a kill from there must not call it again)
        bool relative = false;
        bool unscaled = false;
        bool explicitFrom = false;
        bool localPath = false;
        bool orientToPath = false;
        bool hasOnUpdate = false;  // onUpdate is set
        int resolution = 10;
        float duration = 0;
        float delayLeft = 0;
        float time = 0;  // seconds played since the delay ended
        SceneObject* object = nullptr;  // the target, valid while `target` reads alive
        ObjectRef target;
        Vec4 from{0.0f};
        Vec4 to{0.0f};
        const Curve* curve = nullptr;  // the ease curve held by `curveHeld`, when given
        Vec4 given{0.0f};  // the target value as the caller gave it (an offset when relative)
        Vec3 up{0.0f, 1.0f, 0.0f};
        std::shared_ptr<const Curve> curveHeld;
        std::vector<Vec3> points;
        std::unique_ptr<CatmullRomPath> path;
        std::function<void(Vec4)> setter;
        std::function<Vec4()> getter;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
    };

    // Entries in fixed blocks: contiguous for the frame pass, and never moved once made, so an
    // entry keeps its address while the callbacks it runs start more tweens.
    class SlotArray {
    public:
        std::size_t size() const { return count; }
        Entry& operator[](std::size_t i) { return blocks[i / BLOCK][i % BLOCK]; }
        const Entry& operator[](std::size_t i) const { return blocks[i / BLOCK][i % BLOCK]; }
        // Calls visit(index, entry) for the first `n` entries, block by block.
        template <class Visit>
        void ForEach(std::size_t n, Visit&& visit) {
            for (std::size_t b = 0; b * BLOCK < n; ++b) {
                Entry* block = blocks[b].get();
                const std::size_t end = std::min(BLOCK, n - b * BLOCK);
                for (std::size_t k = 0; k < end; ++k) visit(b * BLOCK + k, block[k]);
            }
        }
        void push_back(Entry&& entry) {
            if (count == blocks.size() * BLOCK) blocks.push_back(std::make_unique<Entry[]>(BLOCK));
            (*this)[count++] = std::move(entry);
        }

    private:
        static constexpr std::size_t BLOCK = 64;
        std::vector<std::unique_ptr<Entry[]>> blocks;
        std::size_t count = 0;
    };

    TweenHandle Add(Entry entry);
    // Starts a transform tween of a live object, start values read now.
    TweenHandle StartObject(Kind kind, SceneObject* object, int axis, Vec4 given, float duration,
                            Vec3 up = Vec3(0.0f, 1.0f, 0.0f));
    TweenHandle StartPath(SceneObject* object, std::vector<Vec3> points, float duration, const PathSettings& settings);
    // Starts a free-value tween; without an explicit start, `getter` is read now.
    TweenHandle StartValue(Vec4 from, std::function<Vec4()> getter, std::function<void(Vec4)> setter, Vec4 to,
                           float duration);
    Entry* Find(std::uint32_t index, std::uint32_t generation);
    const Entry* Find(std::uint32_t index, std::uint32_t generation) const;
    bool Same(std::uint32_t index, std::uint32_t generation) const;
    bool TargetAlive(const Entry& e) const;

    void Advance(std::uint32_t index, Entry& e, float delta);
    void Step(std::uint32_t index, Entry& e, float delta);
    void Complete(std::uint32_t index, Entry& e);
    void Capture(std::uint32_t index);
    static void ComputeEnd(Entry& e);
    static float FinalProgress(const Entry& e);
    static float Progress(Entry& e, bool& finished);
    // Writes the value at normalised time u; false when a callback ended the tween.
    bool Apply(std::uint32_t index, Entry& e, float u);
    static bool ApplyVector(Entry& e, float k);
    void KillAt(std::uint32_t index, bool complete);
    void Release(std::uint32_t index);
    void FlushReleased();
    void SetDelay(std::uint32_t index, float seconds);
    // Runs a caller's callback; a throw is logged and ends the tween (no completion).
    template <class F>
    bool Guarded(std::uint32_t index, F&& call);

    SlotArray slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> released;  // killed or done, recycled by FlushReleased
    std::size_t aliveCount = 0;           // slots holding a tween that has not ended
    std::uint64_t passCount = 0;
    int callbackDepth = 0;
    bool updating = false;
    bool flushing = false;
    Engine::HookId hook = 0;
};

}  // namespace eng
