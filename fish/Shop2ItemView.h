#pragma once
// Shop 2, the boat pier: buys the kinds its level lists and shows the prices of "fish3" and
// "fish4". The boat closes it when it leaves with the boxes and opens it when it is back.
#include "core/Singleton.h"
#include "fish/ShopItemView.h"

class Shop2ItemView : public Singleton<Shop2ItemView>, public ShopItemView {
public:
    static constexpr const char* SHOP_NAME = "Shop2";

    Shop2ItemView() : ShopItemView("OtherRoot/shop2", {"fish3", "fish4"}) {}

    void SetShop2State(bool canSell) { isCanSellFish = canSell; }
};
