#pragma once
// A small line on the HUD that tells the player when progress is not reaching the save: the
// folder belongs to another game, the save cannot be written, or writes fail (a full disk).
// It shows its child "Panel" while that lasts and hides it again once writes land.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

#include <string>

namespace eng {
class UiText;
}  // namespace eng

class SaveNotice : public eng::Component {
public:
    eng::Ref<eng::SceneObject> panel;  // the child "Panel"
    eng::Ref<eng::UiText> txtNotice;   // "Panel/Text"

protected:
    void Awake() override;
    void Update() override;

private:
    std::string shown;  // the text on show, empty while hidden
};
