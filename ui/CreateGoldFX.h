#pragma once
// Coins flying between the HUD's gold icon and points in the world: the coin images under the
// HUD's "Root/GoldFlyRoot" are reused in place. While the character pays into a price marker
// one coin at a time flies from the gold icon down to the marker (the loop flight); the
// one-by-one flight sends every image after another and homes each in on its target.
#include "core/Singleton.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Routine.h"
#include "platform/tween/TweenHandle.h"

namespace eng {
class SceneObject;
}

class CreateGoldFX : public Singleton<CreateGoldFX> {
public:
    bool IsPlaying = false;        // set when a one-by-one flight starts
    eng::TweenHandle onMoveTweener;  // the last loop flight
    int loopIndex = 0;             // the coin image the next loop flight takes

    // One coin from the gold icon to the target's place on screen over `oneFlyTime` seconds;
    // back on the icon when it lands. Nothing flies without a target or a HUD. `delay` is not
    // used: the character paces the coins itself.
    void FlyToOneByOneLoop(eng::SceneObject* targetPos, float oneFlyTime, float delay);
    // Every coin image, the k-th after k * delay seconds, homes in on the target over about
    // oneFlyTime and goes back where it started. `flyRoot` is not used: the HUD's coins fly.
    void FlyToOneByOne(eng::SceneObject* flyRoot, eng::SceneObject* targetPos, float oneFlyTime, float delay);

    // Between the loop flights, while the purse pays into the marker, each coin paid flies too:
    // a stream of small coins from the gold icon that lands beside the marker's number (the
    // images under the HUD's "Root/GoldStreamRoot", in turn). BattleWindow calls it for every
    // coin paid; nothing flies unless a loop flight left within STREAM_WINDOW seconds.
    void StreamCoin();
    static constexpr float STREAM_WINDOW = 0.15f;
    static constexpr float STREAM_FLY_TIME = 0.3f;
    static constexpr float STREAM_SPREAD = 22.0f;  // canvas units either way around the target

    // The local position under `parent` of the place on screen over a world point.
    static eng::Vec3 ScreenPointUnder(const eng::SceneObject& parent, eng::Vec3 worldPos);

private:
    eng::ObjectRef loopTarget;   // where the last loop flight went
    double loopTime = -1e9;      // game time it left
    int streamIndex = 0;         // the stream image the next coin takes

    // Eases the coin towards the target's place on screen each frame until time + 0.5 s of
    // fixed steps have passed, then puts it back at `start`. A target that goes away ends it.
    static eng::Routine HomingMove(eng::ObjectRef coin, eng::ObjectRef target, float time, eng::Vec3 start);
};
