#pragma once
// A number label that counts to a new value: headStr followed by the number. A change of
// more than skipNumLimit counts over animTime seconds of game time; a smaller one, and the
// first value after the label was hidden, shows at once.
#include "platform/ui/UiText.h"

#include <string>

class AnimText : public eng::UiText {
public:
    std::string headStr;
    float animTime = 0.5f;
    float curAnimTime = animTime;  // nothing to count before the first target
    int targetValue = 0;
    int curValue = 0;
    int lastValue = 0;
    bool skipAnim = true;
    int skipNumLimit = 3;

    void SetHeadStr(std::string head);
    void SetAnimTime(float seconds) { animTime = seconds; }
    void SetTarget(int value);
    bool Counting() const { return curAnimTime < animTime; }

    // The label's fields, and "headStr", "animTime", "skipNumLimit".
    void LoadFields(const eng::Fields& fields) override;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void ShowValue();
};
