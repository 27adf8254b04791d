// Coins between the HUD's gold icon and the world: the loop flight while paying into a
// marker, the one-by-one homing flight, and the burst from a marker to the gold icon.
#include "EffectsFixture.h"

#include "farm/GoldPlaneItemView.h"
#include "farm/PlaneMgr.h"
#include "platform/scene/Time.h"
#include "ui/CreateGoldFX.h"
#include "ui/FxCoinProxy.h"
#include "ui/GainCoinCtrl.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace effectstest {
namespace {

class CoinFlight : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        hud = OpenHud();
        ASSERT_TRUE(hud);
        target = engine.GetScene().CreateObject("GoldPoint");
        target->SetPosition(eng::Vec3(4, 0, 3));
    }
    eng::SceneObject* Coin(std::size_t i) const { return hud->GoldFlyRoot->Child(i); }
    eng::Vec2 Icon() const { return Xy(hud->ImgGold->GameObject().Position()); }
    // The coins of the burst now under the system canvas.
    std::vector<eng::SceneObject*> BurstCoins() const {
        std::vector<eng::SceneObject*> coins;
        for (const auto& child : UIRootTwoD::Instance()->CanvasOf(WindowType::System)->Children())
            if (child->ActiveSelf() && child->GetComponent<FxCoinProxy>()) coins.push_back(child.get());
        return coins;
    }

    BattleWindow* hud = nullptr;
    eng::SceneObject* target = nullptr;
};

TEST_F(CoinFlight, LoopFlightsTakeTheImagesInTurnAndLandOnTheTargetThenGoHome) {
    ASSERT_EQ(hud->GoldFlyRoot->ChildCount(), 4u);
    EXPECT_FALSE(hud->GoldFlyRoot->ActiveSelf());  // hidden until a coin flies
    const eng::Vec2 goal = OnScreen(target->Position());
    std::vector<int> taken;
    for (int flight = 0; flight < 4; ++flight) {
        const int index = CreateGoldFX::Instance().loopIndex;
        taken.push_back(index);
        CreateGoldFX::Instance().FlyToOneByOneLoop(target, 0.3f, 0.1f);
        EXPECT_TRUE(hud->GoldFlyRoot->ActiveInHierarchy());
        eng::SceneObject* coin = Coin(static_cast<std::size_t>(index));
        EXPECT_LT(glm::distance(Xy(coin->Position()), Icon()), 0.5f) << "starts on the gold icon";
        float last = glm::distance(Xy(coin->Position()), goal);
        for (int frame = 1; frame < 18; ++frame) {  // 0.3 s is 18 frames
            engine.Step(FRAME);
            const float now = glm::distance(Xy(coin->Position()), goal);
            EXPECT_LT(now, last) << "flight " << flight << ", frame " << frame;
            last = now;
        }
        EXPECT_LT(last, 6.0f) << "all but arrived a frame before the end";
        engine.Step(FRAME);
        EXPECT_LT(glm::distance(Xy(coin->Position()), Icon()), 0.5f) << "back on the icon when it lands";
        EXPECT_FALSE(CreateGoldFX::Instance().onMoveTweener.IsActive());
    }
    // Four images: the first three take turns.
    EXPECT_EQ(taken, (std::vector<int>{0, 1, 2, 0}));
    ExpectNoErrors();
}

TEST_F(CoinFlight, ALoopFlightWithoutATargetDoesNothing) {
    CreateGoldFX::Instance().FlyToOneByOneLoop(nullptr, 0.3f, 0.1f);
    EXPECT_FALSE(hud->GoldFlyRoot->ActiveSelf());
    EXPECT_EQ(CreateGoldFX::Instance().loopIndex, 0);
    // A target destroyed after the coin left: the coin still lands and goes home.
    CreateGoldFX::Instance().FlyToOneByOneLoop(target, 0.3f, 0.1f);
    engine.GetScene().Destroy(target);
    Run(0.4f);
    EXPECT_LT(glm::distance(Xy(Coin(0)->Position()), Icon()), 0.5f);
    ExpectNoErrors();
}

TEST_F(CoinFlight, OneByOneEachCoinLeavesInTurnHomesInAndGoesBack) {
    const float delay = 0.1f, flyTime = 0.3f;
    CreateGoldFX::Instance().FlyToOneByOne(nullptr, target, flyTime, delay);
    EXPECT_TRUE(CreateGoldFX::Instance().IsPlaying);
    std::vector<eng::Vec3> starts;
    for (std::size_t i = 0; i < 4; ++i) starts.push_back(Coin(i)->LocalPosition());
    const eng::Vec2 goal = OnScreen(target->Position());
    // Coin k (from 1) leaves k * 0.1 s after the start: after 0.15 s only the first moved.
    Run(0.15f);
    EXPECT_GT(glm::distance(Coin(0)->LocalPosition(), starts[0]), 1.0f);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_LT(glm::distance(Coin(i)->LocalPosition(), starts[i]), 1e-3f) << i;
    // Each eases in on the target (a spring that takes about the fly time).
    const float away = glm::distance(Xy(Coin(1)->Position()), goal);
    Run(0.4f);
    EXPECT_LT(glm::distance(Xy(Coin(0)->Position()), goal), away * 0.3f);
    EXPECT_LT(glm::distance(Xy(Coin(1)->Position()), goal), away * 0.4f);
    // 0.8 s of fixed steps are 40 frames (0.67 s); the last coin leaves at 0.4 s.
    Run(0.6f);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(glm::distance(Coin(i)->LocalPosition(), starts[i]), 1e-3f) << i;
    ExpectNoErrors();
}

TEST_F(CoinFlight, ATargetDestroyedWhileHomingSendsTheCoinsHomeQuietly) {
    CreateGoldFX::Instance().FlyToOneByOne(nullptr, target, 0.3f, 0.05f);
    std::vector<eng::Vec3> starts;
    for (std::size_t i = 0; i < 4; ++i) starts.push_back(Coin(i)->LocalPosition());
    Run(0.12f);
    ASSERT_GT(glm::distance(Coin(0)->LocalPosition(), starts[0]), 1.0f);
    engine.GetScene().Destroy(target);
    Run(0.3f);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(glm::distance(Coin(i)->LocalPosition(), starts[i]), 1e-3f) << i;
    ExpectNoErrors();
}

TEST_F(CoinFlight, ABurstScattersForAThirdOfASecondThenEachCoinFliesHomeAndIsRecycled) {
    const eng::Vec3 marker(2, 0, 1);
    Send::SendMsg(SendType::ShowGoldFX, {marker});
    std::vector<eng::SceneObject*> coins = BurstCoins();
    ASSERT_EQ(coins.size(), 15u);
    const eng::Vec2 start = Xy(hud->hintPointRT->Position());
    EXPECT_LT(glm::distance(start, OnScreen(marker)), 0.5f);
    for (eng::SceneObject* coin : coins) {
        EXPECT_LT(glm::distance(Xy(coin->Position()), start), 0.5f);
        EXPECT_TRUE(coin->Find("imgIcon")->GetComponent<eng::UiImage>()->Sprite());
    }
    // 0.75 coin units (150 canvas units) at 0.5 s a unit: 0.375 s, all on the circle.
    Frames(22);  // 0.367 s
    for (eng::SceneObject* coin : coins) {
        EXPECT_FALSE(coin->GetComponent<FxCoinProxy>()->canCollect);
        EXPECT_LT(glm::distance(Xy(coin->Position()), start), 150.0f);
        EXPECT_GT(glm::distance(Xy(coin->Position()), start), 140.0f);
    }
    // Collecting by hand during the scatter changes nothing.
    coins[0]->GetComponent<FxCoinProxy>()->Collect();
    Frames(1);  // 0.383 s: scattered, each on its way home
    float longest = 0;
    const eng::Vec3 icon = coins[0]->Parent()->InverseTransformPoint(hud->ImgGold->GameObject().Position());
    for (eng::SceneObject* coin : coins) {
        auto* proxy = coin->GetComponent<FxCoinProxy>();
        EXPECT_LT(glm::distance(proxy->targetPos, icon), 1e-3f) << "bound for the gold icon";
        EXPECT_NEAR(glm::distance(proxy->flyPos, proxy->spawnPos), 150.0f, 0.01f);
        longest = std::max(longest, glm::distance(proxy->flyPos, proxy->targetPos));
    }
    // 5 coin units (1000 canvas units) a second to the gold icon.
    const int flightFrames = static_cast<int>(std::ceil(longest / 1000.0f / FRAME));
    Frames(flightFrames - 2);
    EXPECT_FALSE(BurstCoins().empty()) << "still flying";
    Frames(3);
    EXPECT_TRUE(BurstCoins().empty());
    for (eng::SceneObject* coin : coins) {
        EXPECT_FALSE(coin->ActiveSelf());
        EXPECT_EQ(coin->Parent(), ObjectPool::Instance().PoolTrans());
    }
    EXPECT_EQ(ObjectPool::Instance().poolDic["FxFly(Clone)"].size(), 15u);

    // The next burst takes the same coins from the pool.
    Send::SendMsg(SendType::ShowGoldFX, {marker});
    const std::vector<eng::SceneObject*> again = BurstCoins();
    EXPECT_EQ(std::set<eng::SceneObject*>(again.begin(), again.end()), std::set<eng::SceneObject*>(coins.begin(), coins.end()));
    ExpectNoErrors();
}

TEST_F(CoinFlight, ScatterPointsAreWholeDegreesRoundTheSpawn) {
    eng::SceneObject* canvas = UIRootTwoD::Instance()->CanvasOf(WindowType::System);
    for (int i = 0; i < 50; ++i) {
        eng::SceneObject* coin = ObjectPool::Instance().Get("Particle", "FxFly", canvas, false);
        auto* proxy = coin->GetOrAddComponent<FxCoinProxy>();
        proxy->Init("coin_02");
        proxy->Spawn(0, canvas->TransformPoint(eng::Vec3(100, 200, 0)), canvas->Position(), 0.75f, 0, 0, 1);
        const eng::Vec3 d = proxy->flyPos - proxy->spawnPos;
        const float degrees = glm::degrees(std::atan2(-d.x, d.y));
        const float whole = std::round(degrees);
        EXPECT_NEAR(degrees, whole, 1e-3f);
        EXPECT_NEAR(glm::length(d), 150.0f, 1e-3f);
        proxy->Clear();
    }
}

}  // namespace
}  // namespace effectstest
