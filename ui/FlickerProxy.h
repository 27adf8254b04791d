#pragma once
// A text that pulses: its alpha follows |sin| of a timer that runs at SHAKE_RATE, so it
// starts transparent when shown and is fully opaque about 1.05 s later, a full pulse every
// 2.09 s of game time. The text's colour is kept.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace eng {
class UiText;
}

class FlickerProxy : public eng::Component {
public:
    static constexpr float SHAKE_RATE = 1.5f;

    eng::Ref<eng::UiText> txt;
    float timer = 0;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply();
};
