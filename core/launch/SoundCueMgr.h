#pragma once
// The farm's sound cues, in one place: each listens to the bus message of its moment and
// plays a short effect on SoundMgr's "soundGo".
//
//   AddFish        a fry splashes into the pond ("scatter")
//   FeedFish       a handful of pellets is thrown ("feed")
//   FishIntoBox    a caught fish lands in its box ("fish_box")
//   ChangeNumUI    a new box pops onto the back, the count going up ("box_pop")
//   GoldChange     a coin paid, change < 0 ("coin_pay"), or counted in, change > 0
//                  ("coin_count"); coins come every physics step or frame, so their ticks
//                  are at least COIN_GAP apart
//   UnLockPlane    the coin that pays a marker off, when the marker is hidden by it ("unlock")
//   ShowGoldFX     a sale starts paying into the purse ("sale"; a payload with the gold)
//
// And from what the game shows, watched every frame while a sound output is open:
//   the farmer's feet touching the ground in the walk cycle ("step")
//   a caught fish leaping out of the water ("leap"), a fed fish jumping up to grow ("grow")
//   the boat leaving the pier ("boat_out") and coming back to it ("boat_in")
// The UI plays "tap" for a button, "toggle" for a settings switch and "window_open" for a
// window that says so (WindowInfo "openSound").
//
// A merge plays "merge" through the FxSound of its effect. The cues subscribe after the farm
// managers, so a marker has taken its coin by the time the unlock cue looks at it.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"

#include <map>
#include <string>
#include <vector>

class SoundCueMgr : public Singleton<SoundCueMgr> {
public:
    static constexpr float COIN_GAP = 0.06f;  // seconds of game time

    void Init();
    void Clear();
    void InitMsg();
    void ClearMsg();

    void OnAddFish(const Payload& payload);
    void OnFeedFish(const Payload& payload);
    void OnFishIntoBox(const Payload& payload);
    void OnChangeNumUI(const Payload& payload);
    void OnGoldChange(const Payload& payload);
    void OnUnLockPlane(const Payload& payload);
    void OnShowGoldFX(const Payload& payload);

    // Plays the named effect unless the same one played less than `minGap` seconds of game
    // time ago.
    void Play(const std::string& cue, float minGap = 0);
    // Every frame, after the managers' steps (from Launch): the cues of what the game shows
    // rather than says.
    void Step();

    // The moments of the walk cycle ("Walk", 0.6 s) at which a foot comes down.
    static constexpr float STEP_TIMES[2] = {0.15f, 0.45f};
    static constexpr float SURFACE_Y = -0.1f;  // the ponds' water, in the world

private:
    void StepFeet();
    void StepFish();
    void StepBoat();

    bool subscribed = false;
    int boxes = 0;  // boxes on the back as last announced
    std::map<std::string, double> lastPlayed;
    float lastClipTime = -1;    // of the farmer's walk, at the last frame
    int lastBoatState = -1;     // BoatState, at the last frame
    // Fish in the air now: each leaves the water once.
    std::vector<const void*> fishAbove, fishAboveNow;
};
