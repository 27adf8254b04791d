/*
 * Treats the number shown on a price marker as the gold still owed, and unlocks the marker's cell
 * once it drops below one. The constructor puts a partly paid price from the save back into the
 * text; from then on each payment parses that text, lowers it and writes it to both places. Show
 * ties visibility to PlaneMgr's unlock count, and the last payment hands the coordinates taken
 * from the object's name to PlaneMgr.
 */
#include "farm/GoldPlaneItemView.h"

#include "core/save/LocalSave.h"
#include "farm/FishpondView.h"
#include "farm/NameFields.h"
#include "farm/PlaneItemView.h"
#include "farm/PlaneMgr.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/scene/SceneObject.h"

#include <string>

GoldPlaneItemView::GoldPlaneItemView(eng::SceneObject* go, int needUnlock) : needUnLockPlaneNum(needUnlock) {
    if (!go) return;
    itemGO = go->Ref();
    eng::SceneObject* money = go->Find("money");
    eng::Text3D* text = money ? money->GetComponent<eng::Text3D>() : nullptr;
    if (text)
        moneyText = text->RefAs<eng::Text3D>();
    else
        eng::Log::Error("Price marker " + go->Path() + " has no \"money\" child with a 3-D text; it cannot be paid");
    const std::string key = GOLD_PLANE + go->Name();
    int stored = LocalSave::GetInt(key, 0);
    // A remaining price outside 0 and the authored price is a broken save's: it is cut to that range.
    const std::optional<int> authored = text ? eng::ParseInt(text->Text()) : std::nullopt;
    // With an authored price of 100, a stored 40 is kept, 150 is cut to 100, and -5 becomes 0,
    // which leaves the authored text standing. An unreadable authored price gives no upper bound,
    // so the check is skipped.
    if (authored && (stored < 0 || stored > *authored)) {
        const int fixed = stored < 0 ? 0 : *authored;
        eng::Log::Error("Price marker " + go->Path() + ": the stored \"" + key + "\" holds " + eng::FormatInt(stored) +
                        ", outside 0 and its price " + eng::FormatInt(*authored) + "; reading " + eng::FormatInt(fixed) +
                        (fixed == 0 ? " (its price applies)" : ""));
        stored = fixed;
    }
    if (stored != 0 && text) text->SetText(eng::FormatInt(stored));
    if (text && !RemainingPrice())
        eng::Log::Error("Price marker " + go->Path() + ": the \"money\" text \"" + text->Text() +
                        "\" is not a whole number of gold; the marker never shows");
    SetCoord();
    Show(false);
}

std::optional<int> GoldPlaneItemView::RemainingPrice() const {
    const eng::Text3D* text = moneyText.Get();
    return text ? eng::ParseInt(text->Text()) : std::nullopt;
}

void GoldPlaneItemView::SetCoord() {
    const eng::SceneObject* go = itemGO.Get();
    if (!go) return;
    const NameFields fields(go->Name());
    // A name "3-4" gives {3, 4}; a missing or non-numeric field becomes -1.
    coord = {fields.Int(0).value_or(-1), fields.Int(1).value_or(-1)};
}

void GoldPlaneItemView::Show(bool active) {
    eng::SceneObject* go = itemGO.Get();
    if (!go) return;
    // A marker without a readable price would take gold for nothing, so it never shows.
    go->SetActive(active && IsCanShow() && RemainingPrice().has_value());
}

// The bound is inclusive: a marker that needs 3 unlocks may show as soon as the count is 3.
bool GoldPlaneItemView::IsCanShow() const { return PlaneMgr::Instance().UnlockPlaneNum() >= needUnLockPlaneNum; }

void GoldPlaneItemView::ToUnLocking(int reduceCount) {
    eng::SceneObject* go = itemGO.Get();
    eng::Text3D* text = moneyText.Get();
    if (!go || !text) return;
    const std::optional<int> price = RemainingPrice();
    if (!price) {
        eng::Log::Error("Price marker " + go->Path() + " shows \"" + text->Text() +
                        "\", which is not a whole number of gold; the payment is refused");
        return;
    }
    const int remaining = *price - reduceCount;
    // The paid-down price and what the last payment unlocks (its record, the unlock count)
    // are stored together: a game killed in between would ask the full price again.
    LocalSave::Batch batch;
    // The text has to change along with the save, because the next payment reads its price from
    // the text.
    text->SetText(eng::FormatInt(remaining));
    LocalSave::SetInt(GOLD_PLANE + go->Name(), remaining);
    // From a price of 50, paying 20 stores 30 and stops here; paying 30 more leaves 0 and goes on
    // to the unlock, as does an overpayment.
    if (remaining >= 1) return;
    Show(false);
    if (go->CompareTag(PlaneItemView::PLANE))
        PlaneMgr::Instance().UnLockPlane(coord[0], coord[1]);
    else if (go->CompareTag(FishpondView::FISHPOND))
        PlaneMgr::Instance().UnLockFishpond(coord[0], coord[1]);
}
