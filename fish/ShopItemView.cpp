/*
 * Binds a shop to the objects of the current level, then drives its sign from the character's
 * distance. InitShop looks everything up through LevelMgr, so the level has to be current before
 * it runs. After that m_Update passes the near or far result to ShowSellFishUI, which works on the
 * references InitShop stored.
 */
#include "fish/ShopItemView.h"

#include "core/save/CurrencyMgr.h"
#include "core/state/LevelMgr.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"
#include "player/PlayerMgr.h"

#include <algorithm>
#include <cmath>

ShopItemView::ShopItemView(std::string path, std::array<std::string, 2> kinds)
    : shopPath(std::move(path)), labelledKinds(std::move(kinds)) {}

void ShopItemView::InitShop() {
    // Resetting before the lookups keeps the early return below from leaving references, prices or
    // kinds of the previous level behind.
    ItemGO = sellFishUITF = hintTF = sellFishRoot = {};
    priceLabels = {};
    CanSellFishList.clear();
    isCanSellFish = signShown = false;
    const LevelInfo* level = LevelMgr::Instance().CurLevelInfo();
    eng::SceneObject* content = level ? level->ItemGO() : nullptr;
    eng::SceneObject* shop = content ? content->Find(shopPath) : nullptr;
    if (!shop) {
        eng::Log::Error("Shop: the level has no \"" + shopPath + "\"; nothing sells there");
        return;
    }
    ItemGO = shop->Ref();
    // A missing part is logged and becomes an empty reference; the shop still opens without it.
    const auto part = [&](const char* path) {
        eng::SceneObject* found = shop->Find(path);
        if (!found) eng::Log::Error("Shop: " + shop->Path() + " has no \"" + path + "\"");
        return found ? found->Ref() : eng::ObjectRef{};
    };
    sellFishUITF = part(SIGN);
    hintTF = part(HINT);
    sellFishRoot = part(SELL_FISH_ROOT);

    for (std::size_t i = 0; i < priceLabels.size(); ++i) {
        eng::SceneObject* label = sellFishUITF ? sellFishUITF->Find(PRICE_LABELS[i]) : nullptr;
        eng::Text3D* text = label ? label->GetComponent<eng::Text3D>() : nullptr;
        if (!text) {
            eng::Log::Error("Shop: the sign of " + shop->Path() + " has no price label \"" + PRICE_LABELS[i] + "\"");
            continue;
        }
        // Stored before the price lookup, so PriceLabel finds the label even when its kind has no
        // price; its text then stays as it was.
        priceLabels[i] = text->RefAs<eng::Text3D>();
        const auto price = CurrencyMgr::fishGoldDic.find(labelledKinds[i]);
        if (price == CurrencyMgr::fishGoldDic.end()) {
            eng::Log::Error("Shop: no price for \"" + labelledKinds[i] + "\" to show at " + shop->Path());
            continue;
        }
        text->SetText(eng::FormatInt(price->second));
    }

    if (eng::SceneObject* kinds = sellFishRoot.Get()) {
        for (const auto& kind : kinds->Children()) {
            // A kind listed twice would be paid twice.
            if (std::find(CanSellFishList.begin(), CanSellFishList.end(), kind->Name()) != CanSellFishList.end()) {
                eng::Log::Error("Shop: " + kinds->Path() + " lists \"" + kind->Name() + "\" twice; it is bought once");
                continue;
            }
            CanSellFishList.push_back(kind->Name());
        }
    }
    isCanSellFish = true;
}

void ShopItemView::m_Update() {
    const eng::SceneObject* shop = ItemGO.Get();
    const PlayerItemView* player = PlayerMgr::Instance().ItemView();
    const eng::SceneObject* character = player ? player->ItemGO.Get() : nullptr;
    if (!shop || !character) return;
    // Height is left out: an offset of (6, 3, 5) counts as about 7.8 and shows the sign, though
    // the full distance is about 8.4.
    const eng::Vec3 d = shop->Position() - character->Position();
    ShowSellFishUI(std::hypot(d.x, d.z) <= SIGN_DISTANCE);
}

void ShopItemView::ShowSellFishUI(bool show) {
    // The old tweens go first, so that no two of them drive the same scale towards different ends.
    fishUIScaleTW.Kill();
    hintUIScaleTW.Kill();
    signShown = show;
    eng::SceneObject* sign = sellFishUITF.Get();
    if (!sign) return;
    const eng::Vec3 target(show ? 1.0f : 0.0f);
    const eng::Vec3 left = sign->LocalScale() - target;
    // The limit is on the squared length: a sign within 0.00001 of its end scale counts as arrived
    // and gets no new tween.
    if (glm::dot(left, left) < 1e-10f) return;
    fishUIScaleTW = eng::Tweens::Scale(sign, target, SIGN_TIME);
    if (eng::SceneObject* hint = hintTF.Get()) hintUIScaleTW = eng::Tweens::Scale(hint, eng::Vec3(1) - target, HINT_TIME);
}

// Null for an index out of range and for a label that InitShop did not find.
eng::Text3D* ShopItemView::PriceLabel(std::size_t index) const {
    return index < priceLabels.size() ? priceLabels[index].Get() : nullptr;
}
