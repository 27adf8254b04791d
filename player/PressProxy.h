#pragma once
// The floating drag joystick: wherever the finger goes down on the joystick area is the
// centre, and the vector from there to the finger is the steering input. It publishes that
// input in three statics the character reads every frame, and asks for the character's
// Idle / Move changes on the bus, once per change. Arrow keys and WASD drive the same
// statics as a virtual drag, for desktop play, and so does a gamepad: its left stick (or its
// d-pad) pushes the drag from the centre, its full travel as far as the keys' drag, so the
// dead zone is the same 20 pixels (a sixth of the travel) and a push inside it stands still.
//
// The statics are brought up to date in the input phase, right after the frame's pointer and
// key events, so the player controller reads this frame's input, never the last frame's.
//
// While pressed, the area's child "Ring" (with "Ring/Knob") shows where the press began and
// where the finger is now.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/Engine.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/PointerHandlers.h"
#include "player/PlayerState.h"

#include <functional>
#include <string>

class PressProxy : public eng::Component, public eng::PointerDownHandler, public eng::PointerUpHandler {
public:
    // A push of this many pixels or less counts as standing still.
    static constexpr float DEAD_ZONE = 20.0f;
    static constexpr float RAD_TO_DEG = 57.29578f;

    // One set for the whole game: readers look at Pressing first.
    static inline bool Pressing = false;
    static inline eng::Vec3 moveOffset{0};  // pointer now minus press point, screen pixels (z = 0)
    static inline float targetAngle = 0;    // heading of moveOffset: 0 up, 90 right, +-180 down

    // The pointer position at the press, (0, 0, 0) after release.
    eng::Vec3 startPos{0};

    // What the joystick needs to know about the character.
    struct PlayerStatus {
        bool exists = false;  // no character: the statics still move, no message is sent
        bool slow = false;    // acting at a fishpond: presses blend the second animation layer
        PlayerState state = PlayerState::Idle;
    };
    // Where the character's status comes from; empty reads the player controller's view.
    std::function<PlayerStatus()> readPlayer;
    PlayerStatus ReadPlayer() const;

    // Pixels of virtual drag the keys make (well past the dead zone), and a full push of the
    // gamepad's stick.
    float keyDrag = 120.0f;
    // Radius, in the ring's own units, that the knob stays within.
    float knobRadius = 80.0f;

    void OnPointerDown(const eng::PointerEvent& event) override;
    void OnPointerUp(const eng::PointerEvent& event) override;

    // "ring" and "knob": child paths of the ring and its knob; "keyDrag"; "knobRadius".
    void LoadFields(const eng::Fields& fields) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Source { None, Pointer, Keys, Pad };

    // The per-frame step, in the input phase after the events.
    void Step();

    void Press(eng::Vec2 screen, Source source);
    void Release();
    // The direction the held keys push (screen axes, not normalised), zero when none.
    static eng::Vec2 KeyDirection();
    // The gamepad's drag from the centre in pixels: the d-pad at full travel, else the stick.
    eng::Vec2 PadDrag() const;
    // Where a drag of the keys or the pad starts: low on the joystick area, as a thumb would.
    eng::Vec2 VirtualCentre() const;
    eng::Vec2 CurrentPoint() const;
    void ShowRing(eng::Vec2 current);

    Source source = Source::None;
    std::string ringPath = "Ring";
    std::string knobPath = "Ring/Knob";
    eng::ObjectRef ring;
    eng::ObjectRef knob;
    eng::Engine::HookId stepHook = 0;
};
