#pragma once
// The play HUD's small shows of reward, stepped by BattleWindow every frame:
// - a sale that starts paying shows "+N" rising from the shop's place on screen;
// - while the gold counts in, its pill throbs with the ticks and its number glows;
// - a big pond springing up from a merge shows a "Level N" ribbon over it.
// Each looks up its part of the HUD template by child path ("Root/GainLabel",
// "Root/moneybj", "Root/LevelPop"); a template without one goes without that show.
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"

#include <memory>
#include <vector>

namespace eng {
class SceneObject;
class UiText;
}  // namespace eng
class FishpondView;

class HudFeedback {
public:
    // Where the "+N" starts from the shop's point, in canvas units: up and to the right, away
    // from the coins flying up to the gold at the top left.
    static constexpr eng::Vec3 GAIN_OFFSET{190.0f, 150.0f, 0.0f};
    static constexpr float GAIN_RISE = 180.0f;     // canvas units the "+N" climbs
    static constexpr float GAIN_SECONDS = 1.4f;    // from showing to gone
    static constexpr float PULSE_HZ = 5.0f;        // throbs of the gold pill a second
    static constexpr float PULSE_GROWTH = 0.09f;   // how much bigger it gets at the top of one
    static constexpr float PULSE_LINGER = 0.12f;   // seconds it goes on after the last coin
    static constexpr float LEVEL_SECONDS = 1.8f;   // the "Level N" ribbon from showing to gone
    static constexpr float LEVEL_HEIGHT = 7.0f;    // world units over the pond it floats at

    // Looks up its parts under the HUD's object.
    void Bind(eng::SceneObject& window);
    // The ponds already on the farm are not new: only one that springs up later pops.
    void ForgetPonds();

    // A sale starts paying `gold`; its shop is at `canvasPoint` under the HUD's root.
    void SaleStarts(eng::Vec3 canvasPoint, int gold);
    // One coin counted into the purse.
    void GoldTick();
    // Every frame while the HUD is open.
    void Step(float dt);

    // What shows now (for tests and the scenario driver).
    bool GainShown() const;
    float PulseScale() const { return pulseScale; }
    bool LevelShown() const;

private:
    void WatchPonds();
    void ShowLevel(const std::shared_ptr<FishpondView>& pond);

    eng::ObjectRef gain;
    eng::ObjectRef goldPill;
    eng::ObjectRef levelPop;
    eng::Vec3 gainStart{0};
    float gainAge = 0;
    float pulseTime = 0;        // seconds since the throbbing began
    float sinceTick = 1e9f;     // seconds since the last coin
    float pulseScale = 1.0f;
    eng::Vec3 pillScale{1};
    // Ponds seen so far and whether each was showing; one that comes into view pops.
    struct Seen {
        std::weak_ptr<FishpondView> pond;
        const FishpondView* raw = nullptr;  // to find it again without locking (gone ones are dropped first)
        bool shown = false;
    };
    std::vector<Seen> ponds;
    std::weak_ptr<FishpondView> levelPond;
    float levelAge = 0;
};
