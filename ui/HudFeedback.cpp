#include "ui/HudFeedback.h"

#include "farm/BigFishpondItemView.h"
#include "farm/PlaneMgr.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Ease.h"
#include "platform/ui/UiGraphic.h"
#include "platform/ui/UiText.h"
#include "player/TransformHelper.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

constexpr float POP_SECONDS = 0.3f;   // a label grows in with an overshoot over this
constexpr float FADE_SECONDS = 0.4f;  // and fades out over the last of its time

eng::ObjectRef Part(eng::SceneObject& window, const char* path) {
    eng::SceneObject* part = window.Find(path);
    return part ? part->Ref() : eng::ObjectRef();
}

// Every text and image below `object` at `alpha`, their colours kept.
void SetAlpha(eng::SceneObject& object, float alpha) {
    for (eng::UiGraphic* g : object.GetComponentsInChildren<eng::UiGraphic>(true)) g->SetAlpha(alpha);
}

// Grows from nothing with an overshoot, holds, and fades out at the end of `seconds`.
void Animate(eng::SceneObject& label, float age, float seconds) {
    label.SetLocalScale(eng::Vec3(eng::EaseValue(eng::Ease::OutBack, age / POP_SECONDS)));
    SetAlpha(label, std::clamp((seconds - age) / FADE_SECONDS, 0.0f, 1.0f));
}

}  // namespace

void HudFeedback::Bind(eng::SceneObject& window) {
    gain = Part(window, "Root/GainLabel");
    goldPill = Part(window, "Root/moneybj");
    levelPop = Part(window, "Root/LevelPop");
    if (eng::SceneObject* pill = goldPill.Get()) pillScale = pill->LocalScale();
    for (const eng::ObjectRef& part : {gain, levelPop})
        if (eng::SceneObject* o = part.Get()) o->SetActive(false);
}

void HudFeedback::ForgetPonds() {
    ponds.clear();
    WatchPonds();
}

void HudFeedback::SaleStarts(eng::Vec3 canvasPoint, int gold) {
    eng::SceneObject* label = gain.Get();
    if (!label) return;
    if (eng::UiText* text = label->GetComponentInChildren<eng::UiText>(true)) {
        std::string gained = "+";  // appended, not "+" + ...: GCC 12 at -O3 warns falsely on that
        gained += std::to_string(gold);
        text->SetText(gained);
    }
    // Above and aside of the shop's point, clear of the coins bursting from it to the gold.
    gainStart = canvasPoint + GAIN_OFFSET;
    label->SetLocalPosition(gainStart);
    label->SetActive(true);
    label->SetAsLastSibling();
    gainAge = 0;
    Animate(*label, 0, GAIN_SECONDS);
}

void HudFeedback::GoldTick() {
    if (sinceTick > PULSE_LINGER) pulseTime = 0;  // a new run of coins starts a new throb
    sinceTick = 0;
}

bool HudFeedback::GainShown() const {
    const eng::SceneObject* label = gain.Get();
    return label && label->ActiveSelf();
}

bool HudFeedback::LevelShown() const {
    const eng::SceneObject* pop = levelPop.Get();
    return pop && pop->ActiveSelf();
}

void HudFeedback::Step(float dt) {
    // "+N" climbs from the shop and fades.
    if (eng::SceneObject* label = gain.Get(); label && label->ActiveSelf()) {
        gainAge += dt;
        if (gainAge >= GAIN_SECONDS) {
            label->SetActive(false);
        } else {
            const float rise = eng::EaseValue(eng::Ease::OutQuad, gainAge / GAIN_SECONDS) * GAIN_RISE;
            label->SetLocalPosition(gainStart + eng::Vec3(0, rise, 0));
            Animate(*label, gainAge, GAIN_SECONDS);
        }
    }

    // The gold pill throbs while coins come in, and settles back after the last.
    sinceTick += dt;
    if (sinceTick <= PULSE_LINGER) {
        pulseTime += dt;
        const float wave = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * PULSE_HZ * pulseTime);
        pulseScale = 1.0f + PULSE_GROWTH * wave;
    } else {
        pulseScale = std::max(1.0f, pulseScale - PULSE_GROWTH * dt / PULSE_LINGER);
    }
    if (eng::SceneObject* pill = goldPill.Get(); pill && pill->LocalScale() != pillScale * pulseScale)
        pill->SetLocalScale(pillScale * pulseScale);

    // A big pond that has just sprung up gets its ribbon, which floats over it.
    WatchPonds();
    if (eng::SceneObject* pop = levelPop.Get(); pop && pop->ActiveSelf()) {
        levelAge += dt;
        const auto pond = levelPond.lock();
        const eng::SceneObject* go = pond ? pond->ItemGO() : nullptr;
        if (!go || levelAge >= LEVEL_SECONDS) {
            pop->SetActive(false);
        } else {
            pop->SetLocalPosition(TransformHelper::WorldToScreen(go->Position() + eng::Vec3(0, LEVEL_HEIGHT, 0)));
            Animate(*pop, levelAge, LEVEL_SECONDS);
        }
    }
}

void HudFeedback::WatchPonds() {
    std::erase_if(ponds, [](const Seen& s) { return s.pond.expired(); });
    for (const auto& big : PlaneMgr::Instance().bigFishpondItemList) {
        const eng::SceneObject* go = big ? big->ItemGO() : nullptr;
        const bool shown = go && go->ActiveInHierarchy() && big->IsUnLock();
        auto seen = std::find_if(ponds.begin(), ponds.end(), [&](const Seen& s) { return s.raw == big.get(); });
        if (seen == ponds.end()) {
            ponds.push_back({big, big.get(), shown});  // already there when first seen: not new
            continue;
        }
        if (shown && !seen->shown) ShowLevel(big);
        seen->shown = shown;
    }
}

void HudFeedback::ShowLevel(const std::shared_ptr<FishpondView>& pond) {
    eng::SceneObject* pop = levelPop.Get();
    if (!pop) return;
    if (eng::UiText* text = pop->GetComponentInChildren<eng::UiText>(true))
        text->SetText("Level " + std::to_string(pond->Level()));
    levelPond = pond;
    levelAge = 0;
    pop->SetActive(true);
    pop->SetAsLastSibling();
    if (const eng::SceneObject* go = pond->ItemGO())
        pop->SetLocalPosition(TransformHelper::WorldToScreen(go->Position() + eng::Vec3(0, LEVEL_HEIGHT, 0)));
    Animate(*pop, 0, LEVEL_SECONDS);
}
