/*
 * Counts a label towards its target, with curAnimTime against animTime as the only running flag.
 * SetTarget either writes the value at once or rewinds curAnimTime to 0, which lets Update
 * interpolate until the time is used up.
 */
#include "ui/AnimText.h"

#include "platform/content/Fields.h"
#include "platform/scene/Time.h"

#include <cstdlib>

void AnimText::LoadFields(const eng::Fields& fields) {
    UiText::LoadFields(fields);
    headStr = fields.String("headStr", headStr);
    animTime = fields.Float("animTime", animTime);
    skipNumLimit = fields.Int("skipNumLimit", skipNumLimit);
    // Keeps the label idle after loading; a loaded animTime above the old curAnimTime would
    // otherwise start a count.
    curAnimTime = animTime;
}

void AnimText::SetHeadStr(std::string head) {
    headStr = std::move(head);
    ShowValue();
}

void AnimText::SetTarget(int value) {
    if (std::abs(curValue - value) > skipNumLimit && !skipAnim) {
        curAnimTime = 0;
        targetValue = value;
        // Starting from the value on show lets a new target in mid-count continue without a jump.
        lastValue = curValue;
        return;
    }
    skipAnim = false;
    curAnimTime = animTime;
    targetValue = curValue = lastValue = value;
    ShowValue();
}

void AnimText::Update() {
    if (curAnimTime >= animTime) return;
    curAnimTime += eng::Time::DeltaTime();
    if (curAnimTime >= animTime) {
        curValue = targetValue;
    } else {
        const float fraction = curAnimTime <= 0 ? 0.0f : curAnimTime / animTime;
        // Truncates towards zero: from 10 to 15, halfway gives 12.
        curValue = lastValue + static_cast<int>(static_cast<float>(targetValue - lastValue) * fraction);
    }
    ShowValue();
}

void AnimText::OnDisable() { skipAnim = true; }

void AnimText::ShowValue() { SetText(headStr + std::to_string(curValue)); }
