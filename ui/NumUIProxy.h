#pragma once
// The box counter that rides over the character's stack of boxes: "3/10" with the boxes
// carried, shown only while at least one is. It follows the character's "UIPos" anchor on
// screen every frame and hears the bag's ChangeNumUI [int boxes] from its creation on.
#include "core/bus/MsgValue.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace eng {
class UiRect;
class UiText;
}  // namespace eng

class NumUIProxy : public eng::Component {
public:
    eng::Ref<eng::UiRect> rt;
    eng::Ref<eng::UiText> txtNum;  // the child "Text"

    // ChangeNumUI [int boxes carried].
    void OnChangeNumUI(const Payload& payload);
    void Show(int boxes);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
