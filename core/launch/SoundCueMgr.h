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
//
// A merge plays "merge" through the FxSound of its effect. The cues subscribe after the farm
// managers, so a marker has taken its coin by the time the unlock cue looks at it.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"

#include <map>
#include <string>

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

private:
    void Play(const std::string& cue, float minGap = 0);

    bool subscribed = false;
    int boxes = 0;  // boxes on the back as last announced
    std::map<std::string, double> lastPlayed;
};
