#pragma once
// The tweening entry points: each starts one tween on the running engine's TweenSystem and
// returns its handle. A tween changes one value from where it is now (read when it starts)
// to a target over `duration` seconds of game time, eased by DEFAULT_EASE (out-quad) unless
// the handle says otherwise. Transform tweens hold their object weakly: when the object is
// destroyed the tween ends silently (no callbacks); an inactive object keeps being tweened.
//
//   using namespace eng;
//   // Pop a tile up from nothing, then report it.
//   tile->SetLocalScale(Vec3(0.0f));
//   Tweens::Scale(tile, startScale, 0.5f).SetEase(Ease::OutBounce).OnComplete([] { Unlocked(); });
//   // A pellet's throw: through three points, evenly paced along a smooth curve.
//   Tweens::Path(pellet, {from, top, target}, 0.5f, 10).SetEase(Ease::Linear);
//   // A canvas fade that keeps running while the game is paused.
//   Tweens::Float([g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, 1.0f, 0.3f)
//       .SetUnscaled().LinkTo(window);
//   // Stop a fish's rise without its completion.
//   riseTween.Kill();
//
// A start call with no object logs an error and returns a handle to nothing; so does any
// call while no engine exists.
#include "platform/scene/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class SceneObject;

enum class Axis : std::int32_t { X = 0, Y = 1, Z = 2 };

struct PathSettings {
    int resolution = 10;      // samples per segment between two points
    bool local = false;       // points in the parent's space (local position) instead of world
    bool orientToPath = false;  // turn +z along the direction of travel
    Vec3 up{0.0f, 1.0f, 0.0f};  // up for that turn
};

class Tweens {
public:
    // World position.
    static TweenHandle Move(SceneObject* object, Vec3 target, float duration);
    // Local position (in the parent's space).
    static TweenHandle MoveLocal(SceneObject* object, Vec3 target, float duration);
    // One coordinate of the world / local position; the other two are left to others.
    static TweenHandle MoveAxis(SceneObject* object, Axis axis, float target, float duration);
    static TweenHandle MoveLocalAxis(SceneObject* object, Axis axis, float target, float duration);
    // Local scale on all axes, or on one (several one-axis tweens may run side by side).
    static TweenHandle Scale(SceneObject* object, Vec3 target, float duration);
    static TweenHandle ScaleAxis(SceneObject* object, Axis axis, float target, float duration);
    // World / local rotation to Euler degrees (pitch x, yaw y, roll z), by the shortest turn:
    // from yaw 350 to yaw 10 it turns 20 degrees through 0.
    static TweenHandle Rotate(SceneObject* object, Vec3 eulerDegrees, float duration);
    static TweenHandle RotateLocal(SceneObject* object, Vec3 eulerDegrees, float duration);
    // Turns +z towards a world point (the facing wanted is fixed when the tween starts).
    static TweenHandle LookAt(SceneObject* object, Vec3 worldPoint, float duration, Vec3 up = Vec3(0.0f, 1.0f, 0.0f));
    // Along a Catmull-Rom curve through `points` in full 3-D, at an even pace. The path starts
    // at the object: when the first point is not where the object is, it travels there first.
    static TweenHandle Path(SceneObject* object, std::vector<Vec3> points, float duration, int resolution = 10);
    static TweenHandle Path(SceneObject* object, std::vector<Vec3> points, float duration, const PathSettings& settings);

    // Free values, handed to `setter` each step: from an explicit start, or from `getter`
    // read when the tween starts.
    static TweenHandle Float(float from, float to, float duration, std::function<void(float)> setter);
    static TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    static TweenHandle Vector2(Vec2 from, Vec2 to, float duration, std::function<void(Vec2)> setter);
    static TweenHandle Vector2(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 to, float duration);
    static TweenHandle Vector3(Vec3 from, Vec3 to, float duration, std::function<void(Vec3)> setter);
    static TweenHandle Vector3(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 to, float duration);
    static TweenHandle Vector4(Vec4 from, Vec4 to, float duration, std::function<void(Vec4)> setter);
    static TweenHandle Vector4(std::function<Vec4()> getter, std::function<void(Vec4)> setter, Vec4 to, float duration);

    // Ends every tween of `object` (and the free-value tweens linked to it); with `complete`
    // each jumps to its end and runs its completion. Returns how many were ended.
    static int Kill(const SceneObject* object, bool complete = false);
    static void KillAll(bool complete = false);
    // Tweens waiting out a delay or running.
    static std::size_t RunningCount();
};

}  // namespace eng
