#pragma once
// Something that takes part in every frame of a run, around the engine's step: a recording
// notes what reached the game, a replay hands the game what reached it then. The headless and
// windowed loops call it; without one they run as they always do.
class FrameTap {
public:
    virtual ~FrameTap() = default;
    // Right before the step, after the devices, the scenario driver and the autoplayer have had
    // their turn. Returns the game time the step takes (`seconds` is the loop's own choice).
    virtual float BeforeStep(float seconds) = 0;
    // Right after the step.
    virtual void AfterStep() = 0;
    // True once the run is over (a replay has played its last frame).
    virtual bool Finished() const { return false; }
    // Windowed runs: how long the next frame should stay on screen, 0 for the loop's own pace.
    virtual double NextFramePace() const { return 0; }
    // The game window lost the keyboard focus (windowed runs call it before pausing the game).
    virtual void FocusLost() {}
};
