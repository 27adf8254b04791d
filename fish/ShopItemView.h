#pragma once
// What the two fish shops share: the shop object of the level, its price sign that grows
// while the character is within SIGN_DISTANCE in the ground plane (the hint shows while it is
// farther), the prices of the two kinds the sign names, the kinds the shop buys (the names of
// the children of its "SellFishRoot", in child order) and whether it takes a sale now.
#include "platform/render/Text3D.h"
#include "platform/scene/ObjectRef.h"
#include "platform/tween/TweenHandle.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class SceneObject;
}

class ShopItemView {
public:
    static constexpr float SIGN_DISTANCE = 8.0f;
    static constexpr float SIGN_TIME = 0.3f;  // seconds of the sign's tween
    static constexpr float HINT_TIME = 0.2f;  // seconds of the hint's tween
    static constexpr const char* SIGN = "Canvas/enter";
    static constexpr const char* HINT = "Canvas/far";
    static constexpr const char* SELL_FISH_ROOT = "SellFishRoot";
    // The two prices below the sign, for the first and the second labelled kind.
    static constexpr std::array<const char*, 2> PRICE_LABELS{"iconbj/money/Text (TMP)", "iconbj (1)/money/Text (TMP)"};

    eng::ObjectRef ItemGO;
    eng::ObjectRef sellFishUITF;
    eng::ObjectRef hintTF;
    eng::ObjectRef sellFishRoot;
    eng::TweenHandle fishUIScaleTW;
    eng::TweenHandle hintUIScaleTW;
    std::vector<std::string> CanSellFishList;

    // On every level load: binds to the level's shop, writes the prices on its sign, reads the
    // kinds it buys and opens it. A level without this shop logs an error and leaves it
    // unbound and closed.
    void InitShop();
    // Per frame: the sign grows while the character is near, shrinks while it is away.
    void m_Update();
    // Kills the running sign and hint tweens and, unless the sign is at its end scale
    // already, tweens it there (and the hint the other way).
    void ShowSellFishUI(bool show);

    bool IsCanSellFish() const { return isCanSellFish; }
    // The sign's last request: shown (the character near) or hidden; false while unbound.
    bool IsSignShown() const { return signShown; }
    eng::Text3D* PriceLabel(std::size_t index) const;
    const std::string& ShopPath() const { return shopPath; }

protected:
    ShopItemView(std::string shopPath, std::array<std::string, 2> labelledKinds);

    bool isCanSellFish = false;

private:
    std::string shopPath;
    std::array<std::string, 2> labelledKinds;
    std::array<eng::Ref<eng::Text3D>, 2> priceLabels;
    bool signShown = false;
};
