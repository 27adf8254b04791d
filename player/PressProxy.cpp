/*
 * Turns a finger, the keys or a gamepad into one drag vector, with a single source owning the
 * gesture at a time. A gesture begins in Press and ends in Release, called from the pointer
 * handlers for a finger and from Step for keys and pad. In between, Step takes the current point
 * minus the press point each frame, so keys and pad supply made-up points and share the finger's
 * path. Messages to the character depend on the status ReadPlayer returns.
 */
#include "player/PressProxy.h"

#include "core/ISingleton.h"
#include "core/bus/Send.h"
#include "platform/content/Fields.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "player/PlayerItemView.h"
#include "player/PlayerMgr.h"

#include <cmath>

namespace {
// After the input system has applied the frame's events (and the UI has handed them out).
constexpr int STEP_HOOK_ORDER = eng::InputSystem::HOOK_ORDER + 100;

// A fresh game (a test's) starts with the joystick let go.
[[maybe_unused]] const bool inputClearedOnReset = ISingleton::ClearedOnReset([] {
    PressProxy::Pressing = false;
    PressProxy::moveOffset = eng::Vec3(0);
    PressProxy::targetAngle = 0;
});
}  // namespace

// A readPlayer that is set wins outright; the player controller is not touched then.
PressProxy::PlayerStatus PressProxy::ReadPlayer() const {
    if (readPlayer) return readPlayer();
    const PlayerItemView* view = PlayerMgr::Instance().ItemView();
    if (!view) return {};
    return {true, view->InSlowlyModel, view->State};
}

void PressProxy::LoadFields(const eng::Fields& fields) {
    ringPath = fields.String("ring", "Ring");
    knobPath = fields.String("knob", "Ring/Knob");
    keyDrag = fields.Float("keyDrag", 120.0f);
    knobRadius = fields.Float("knobRadius", 80.0f);
    if (keyDrag <= DEAD_ZONE) fields.Fail("keyDrag", "must be more than the 20-pixel dead zone, or keys never walk");
}

void PressProxy::Awake() {
    Pressing = false;
    if (!ringPath.empty())
        if (eng::SceneObject* found = GameObject().Find(ringPath)) ring = found->Ref();
    if (!knobPath.empty())
        if (eng::SceneObject* found = GameObject().Find(knobPath)) knob = found->Ref();
    // The ring stays hidden until ShowRing. Without a ring the joystick still steers, it just
    // draws nothing.
    if (eng::SceneObject* r = ring.Get()) r->SetActive(false);
}

void PressProxy::OnPointerDown(const eng::PointerEvent& event) {
    if (source == Source::Keys || source == Source::Pad) Release();  // the finger takes over
    Press(event.position, Source::Pointer);
}

// Ignored unless a finger owns the gesture, so a stray release cannot stop a walk driven by keys
// or pad.
void PressProxy::OnPointerUp(const eng::PointerEvent&) {
    if (source == Source::Pointer) Release();
}

void PressProxy::OnEnable() {
    if (stepHook != 0) return;
    // The hook holds a Ref instead of this, so a step that outlives the component finds null and
    // does nothing.
    stepHook = eng::Engine::Get().AddHook(
        eng::FramePhase::Input,
        [self = RefAs<PressProxy>()] {
            if (PressProxy* p = self.Get()) p->Step();
        },
        STEP_HOOK_ORDER);
}

void PressProxy::OnDisable() {
    if (stepHook != 0 && eng::Engine::Exists()) eng::Engine::Get().RemoveHook(stepHook);
    // Zeroed so that the next OnEnable registers the hook again.
    stepHook = 0;
    // The area going away mid-gesture (the HUD closing) ends the gesture, so the character
    // does not walk on with no finger down.
    if (source != Source::None) Release();
}

void PressProxy::Press(eng::Vec2 screen, Source from) {
    source = from;
    Pressing = true;
    // Must be set before ShowRing, which places the ring from it.
    startPos = eng::Vec3(screen, 0);
    // A new gesture starts from the press point, whatever the last one left behind.
    moveOffset = eng::Vec3(0);
    targetAngle = 0;
    const PlayerStatus player = ReadPlayer();
    if (player.exists && player.slow) Send::SendMsg(SendType::SetPlayerLayerWight, {1.0f});
    ShowRing(screen);
}

void PressProxy::Release() {
    source = Source::None;
    Pressing = false;
    startPos = eng::Vec3(0);
    if (eng::SceneObject* r = ring.Get()) r->SetActive(false);
    const PlayerStatus player = ReadPlayer();
    if (!player.exists) return;
    // In slow mode the state is left alone, so letting go does not end the action at the fishpond.
    if (!player.slow) Send::SendMsg(SendType::ChangePlayerState, {PlayerState::Idle});
    Send::SendMsg(SendType::SetPlayerLayerWight, {0.0f});
}

// Opposite keys cancel out, so Left and Right held together count as no key and end a key gesture.
eng::Vec2 PressProxy::KeyDirection() {
    eng::Vec2 d{0};
    if (eng::Input::GetKey("Left") || eng::Input::GetKey("A")) d.x -= 1;
    if (eng::Input::GetKey("Right") || eng::Input::GetKey("D")) d.x += 1;
    if (eng::Input::GetKey("Up") || eng::Input::GetKey("W")) d.y += 1;
    if (eng::Input::GetKey("Down") || eng::Input::GetKey("S")) d.y -= 1;
    return d;
}

eng::Vec2 PressProxy::PadDrag() const {
    eng::Vec2 d{0};
    if (eng::Input::GetPadButton("DpadLeft")) d.x -= 1;
    if (eng::Input::GetPadButton("DpadRight")) d.x += 1;
    if (eng::Input::GetPadButton("DpadUp")) d.y += 1;
    if (eng::Input::GetPadButton("DpadDown")) d.y -= 1;
    const float len = glm::length(d);
    // Normalised so a diagonal is no longer than a straight push: with keyDrag 120, right and up
    // give about (85, 85).
    if (len > 0) return d / len * keyDrag;
    return eng::Input::PadStick() * keyDrag;
}

eng::Vec2 PressProxy::VirtualCentre() const {
    eng::UiRect* rect = GameObject().GetComponent<eng::UiRect>();
    // Without a rect the origin serves: steering uses only the difference from the start point.
    if (!rect) return eng::Vec2(0);
    const eng::PixelRect area = rect->ScreenRect();
    return {area.Centre().x, area.min.y + area.Size().y * 0.25f};
}

eng::Vec2 PressProxy::CurrentPoint() const {
    if (source == Source::Keys) {
        const eng::Vec2 d = KeyDirection();
        const float len = glm::length(d);
        return eng::Vec2(startPos) + (len > 0 ? d / len * keyDrag : eng::Vec2(0));
    }
    if (source == Source::Pad) return eng::Vec2(startPos) + PadDrag();
    return eng::Input::PointerPosition();
}

void PressProxy::Step() {
    // Keys steer only while no finger is down; letting go of every key ends their gesture.
    // The pad steers while neither does, from the moment its push leaves the dead zone until
    // it comes back inside (a stick at rest never sits exactly on its centre).
    const eng::Vec2 keys = KeyDirection();
    const bool padPushed = glm::length(PadDrag()) > DEAD_ZONE;
    if (source == Source::None && keys != eng::Vec2(0) && !eng::Input::PointerDown()) {
        Press(VirtualCentre(), Source::Keys);
    } else if (source == Source::Keys && keys == eng::Vec2(0)) {
        // One branch runs per frame, so a pad already pushed when the keys are let go takes over
        // on the next step.
        Release();
    } else if (source == Source::None && padPushed && !eng::Input::PointerDown()) {
        Press(VirtualCentre(), Source::Pad);
    } else if (source == Source::Pad && !padPushed) {
        Release();
    }
    if (!Pressing) return;

    const eng::Vec2 current = CurrentPoint();
    moveOffset = eng::Vec3(current - eng::Vec2(startPos), 0);
    const float length = glm::length(moveOffset);
    const eng::Vec3 d = length > 0 ? moveOffset / length : eng::Vec3(0);
    // x comes first so the angle runs clockwise from up: a drag of (60, 60) gives 45. With no
    // drag, atan2(0, 0) gives 0.
    targetAngle = std::atan2(d.x, d.y) * RAD_TO_DEG;
    ShowRing(current);

    const PlayerStatus player = ReadPlayer();
    if (!player.exists || player.slow) return;  // in slow mode the joystick only steers
    const PlayerState wanted = length > DEAD_ZONE ? PlayerState::Move : PlayerState::Idle;
    // Compared with the character's actual state, so if something else changes it mid-drag, the
    // request is sent again.
    if (player.state != wanted) Send::SendMsg(SendType::ChangePlayerState, {wanted});
}

void PressProxy::ShowRing(eng::Vec2 current) {
    eng::SceneObject* r = ring.Get();
    if (!r) return;
    r->SetActive(true);
    const auto centre = eng::UiSystem::ScreenToLocalInRect(GameObject(), eng::Vec2(startPos));
    // The ring moves before the knob is worked out, because the knob's offset is measured in the
    // ring's own space.
    if (centre) r->SetLocalPosition(eng::Vec3(*centre, 0));
    eng::SceneObject* k = knob.Get();
    if (!k) return;
    const auto at = eng::UiSystem::ScreenToLocalInRect(*r, current);
    if (!at) return;
    eng::Vec2 offset = *at;
    const float len = glm::length(offset);
    // Only the picture is clamped: at radius 80 an offset of 160 is halved, while moveOffset keeps
    // its full length.
    if (len > knobRadius) offset *= knobRadius / len;
    k->SetLocalPosition(eng::Vec3(offset, 0));
}
