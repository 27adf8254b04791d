/*
 * Finds its text when enabled, restarts the pulse from zero and advances it each frame.
 */
#include "ui/FlickerProxy.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/UiText.h"

#include <cmath>

void FlickerProxy::OnEnable() {
    if (!txt) {
        if (eng::UiText* text = GameObject().GetComponent<eng::UiText>())
            txt = text->RefAs<eng::UiText>();
        else
            eng::Log::Error("FlickerProxy " + GameObject().Path() + " has no text to pulse");
    }
    timer = 0;
    Apply();
}

void FlickerProxy::Update() {
    timer += eng::Time::DeltaTime() * SHAKE_RATE;
    Apply();
}

void FlickerProxy::Apply() {
    // Folding the negative half of the sine keeps alpha within 0 to 1: after one second the timer
    // is 1.5 and alpha about 0.997.
    if (eng::UiText* text = txt.Get()) text->SetAlpha(std::fabs(std::sin(timer)));
}
