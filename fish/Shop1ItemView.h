#pragma once
// Shop 1, the shop house: buys the kinds its level lists and shows the prices of "fish1" and
// "fish2". After each sale it takes no other for FORBID_TIME seconds.
#include "core/Singleton.h"
#include "fish/ShopItemView.h"

class Shop1ItemView : public Singleton<Shop1ItemView>, public ShopItemView {
public:
    static constexpr const char* SHOP_NAME = "Shop1";
    static constexpr float FORBID_TIME = 3.0f;

    Shop1ItemView() : ShopItemView("OtherRoot/shop1", {"fish1", "fish2"}) {}

    // Closes the house, and opens it again FORBID_TIME seconds later.
    void ForbidSellFish();
};
