// The two shops as the level binds them: the prices on their signs come from the price table,
// the kinds they buy from the children of their "SellFishRoot", and their signs grow while
// the farmer is within 8 units in the ground plane, whatever the height, and shrink beyond.
#include "SellFixture.h"

#include "platform/render/Text3D.h"

namespace selltest {
namespace {

using Shops = SellGame;

TEST_F(Shops, EachShopShowsThePricesOfItsTwoKindsAndBuysTheKindsItsLevelNames) {
    struct Case {
        ShopItemView* shop;
        std::array<const char*, 2> prices;
        std::vector<std::string> kinds;
    };
    // The labels are written from the table on every load, whatever the level's text says.
    CurrencyMgr::fishGoldDic["fish2"] = 12;
    CurrencyMgr::fishGoldDic["fish3"] = 17;
    Send::SendMsg(SendType::Replay, {});
    const Case cases[] = {{&House(), {"5", "12"}, {"fish1", "fish2"}}, {&Pier(), {"17", "20"}, {"fish3", "fish4"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shop->ShopPath());
        EXPECT_TRUE(c.shop->IsCanSellFish());
        EXPECT_EQ(c.shop->CanSellFishList, c.kinds);
        for (std::size_t i = 0; i < 2; ++i) {
            ASSERT_TRUE(c.shop->PriceLabel(i));
            EXPECT_EQ(c.shop->PriceLabel(i)->Text(), c.prices[i]);
            EXPECT_EQ(&c.shop->PriceLabel(i)->GameObject(), c.shop->sellFishUITF->Find(ShopItemView::PRICE_LABELS[i]));
        }
    }
    Land("fish2(Clone)", 2);
    Send::SendMsg(SendType::BoxToHouse, {});
    EXPECT_EQ(Purse().OwedGold(), 24) << "paid at the price the sign shows";
}

TEST_F(Shops, TheKindsAShopBuysAreTheNamesBelowItsSellFishRoot) {
    eng::SceneObject* kinds = House().sellFishRoot.Get();
    ASSERT_TRUE(kinds);
    eng::Scene::Active().CreateObject("fish3")->SetParent(kinds, false);
    eng::Scene::Active().CreateObject("fish1")->SetParent(kinds, false);  // listed twice
    eng::LogCapture log;
    House().InitShop();
    EXPECT_EQ(House().CanSellFishList, (std::vector<std::string>{"fish1", "fish2", "fish3"}));
    EXPECT_TRUE(log.Contains("lists \"fish1\" twice"));
    Land("fish1(Clone)", 2);
    Land("fish3(Clone)", 1);
    Send::SendMsg(SendType::BoxToHouse, {});
    EXPECT_EQ(Purse().OwedGold(), 2 * 5 + 15) << "each kind paid once";

    // With nothing below its "SellFishRoot" the house buys nothing.
    while (kinds->ChildCount() > 0) kinds->Child(0)->SetParent(nullptr, false);
    House().InitShop();
    EXPECT_TRUE(House().CanSellFishList.empty());
    Run(3.5f);
    Land("fish1(Clone)", 4);
    EXPECT_FALSE(Mgr().CheckFishMargin("Shop1"));
    Send::SendMsg(SendType::BoxToHouse, {});
    EXPECT_EQ(Bag().Fish1Num(), 4);
}

TEST_F(Shops, TheSignGrowsWithinEightUnitsInTheGroundPlaneWhateverTheHeight) {
    struct Case {
        float distance;
        float height;
        bool shown;
    };
    const Case cases[] = {{7.9f, 0, true}, {8.0f, 0, true}, {8.1f, 0, false}, {7.9f, 40, true}, {8.1f, -40, false}, {30, 0, false}};
    for (ShopItemView* shop : {static_cast<ShopItemView*>(&House()), static_cast<ShopItemView*>(&Pier())}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(shop->ShopPath() + " at " + std::to_string(c.distance) + ", " + std::to_string(c.height));
            const eng::Vec3 at = shop->ItemGO->Position() + eng::Vec3(0, c.height, c.distance);
            Character()->SetPosition(at);
            Frames(120);
            Character()->SetPosition(at);  // the farmer's floor probe may have moved it
            Frames(1);
            EXPECT_EQ(shop->IsSignShown(), c.shown);
            const eng::Vec3 sign = shop->sellFishUITF->LocalScale();
            const eng::Vec3 hint = shop->hintTF->LocalScale();
            EXPECT_NEAR(sign.x, c.shown ? 1 : 0, 1e-3f);
            EXPECT_NEAR(hint.x, c.shown ? 0 : 1, 1e-3f);
        }
    }
}

TEST_F(Shops, TheSignSettlesAtItsEndScaleAndThenStartsNoMoreTweens) {
    Place(Level().PlayerBirthPos()->Position() + eng::Vec3(0, 0, 40));  // far from both shops
    eng::SceneObject* sign = House().sellFishUITF.Get();
    const int settled = FramesUntil([&] { return sign->LocalScale() == eng::Vec3(0) || !House().fishUIScaleTW.IsActive(); }, 400);
    EXPECT_LT(settled, 400);
    Frames(1);
    EXPECT_FALSE(House().fishUIScaleTW.IsActive());
    EXPECT_LT(glm::length(sign->LocalScale()), 1e-5f);
    // Each frame the tween starts over from where the sign is: it moves a share of what is left.
    WalkIntoHouse();
    const float a = sign->LocalScale().x;
    Frames(1);
    const float b = sign->LocalScale().x;
    Frames(1);
    const float c = sign->LocalScale().x;
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
    EXPECT_NEAR((1 - c) / (1 - b), (1 - b) / (1 - a), 0.01f);
}

TEST_F(Shops, ALevelWithoutAShopLeavesItClosedAndSellingNothing) {
    Pier().ItemGO->SetName("shop2-gone");
    eng::LogCapture log;
    Pier().InitShop();
    EXPECT_TRUE(log.Contains("the level has no \"OtherRoot/shop2\""));
    EXPECT_FALSE(Pier().IsCanSellFish());
    EXPECT_FALSE(Pier().ItemGO);
    Land("fish3(Clone)", 5);
    Send::SendMsg(SendType::BoxToBoat, {});
    Frames(10);
    EXPECT_EQ(Bag().Fish3Num(), 5);
    EXPECT_FALSE(Pier().IsSignShown()) << "an unbound shop's step does nothing";
    EXPECT_TRUE(House().IsCanSellFish()) << "the other shop is not affected";
}

}  // namespace
}  // namespace selltest
