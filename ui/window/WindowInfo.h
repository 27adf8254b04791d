#pragma once
// How one window behaves: its canvas, its open and close animations, its mask, its group.
// Authored on each window template next to the window component.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/tween/Ease.h"
#include "ui/window/OpenAnimType.h"
#include "ui/window/WindowType.h"

#include <string>

class WindowInfo : public eng::Component {
public:
    WindowType windowType = WindowType::Normal;
    OpenAnimType openAnimType = OpenAnimType::None;
    OpenAnimType closeAnimType = OpenAnimType::None;
    float animTime = 0.3f;  // seconds, both animations
    bool closeOnEmpty = false;  // a tap outside the content closes the window
    bool mask = false;          // dim what lies behind while open
    eng::Vec3 defaultPos{0};    // where the Position animation comes from and goes to
    eng::Vec3 openPos{0};       // local position of the open window
    int group = 0;              // opening a window of group g != 0 closes the others of g
    // The shape of the opening's move or growth: the tweens' default, or one that overshoots
    // and settles so the window pops in.
    eng::Ease openEase = eng::DEFAULT_EASE;
    std::string openSound;      // the effect heard as the window opens; none when empty

    // "windowType" (Normal, Modal, Tips, System), "openAnimType" / "closeAnimType" (None,
    // Position, Scale, Alpha, ScaleAndAlpha, Custom), "animTime", "closeOnEmpty", "mask",
    // "defaultPos", "openPos", "group", "openEase" (Default, OutBack, OutElastic, OutBounce),
    // "openSound".
    void LoadFields(const eng::Fields& fields) override;
};
