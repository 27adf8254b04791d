#pragma once
// Settings for a whole UI subtree: its alpha multiplies into every graphic below it (and
// into nested groups' alphas); interactable false turns off the buttons below it;
// blocksRaycasts false makes the subtree transparent to pointer hits. With
// ignoreParentGroups the groups above it stop counting here.
#include "platform/scene/Component.h"

namespace eng {

class CanvasGroup : public Component {
public:
    float Alpha() const { return alpha; }
    void SetAlpha(float value);
    bool Interactable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    bool BlocksRaycasts() const { return blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups = on; }

    // "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".
    void LoadFields(const Fields& fields) override;

private:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

}  // namespace eng
