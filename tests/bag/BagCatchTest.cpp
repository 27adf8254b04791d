// Catching into the bag on the shipped farm: the character at the first pond catches its grown
// fish, each flies into the top box and its landing (FishIntoBox with the fish's name) is
// counted into the boxes and the HUD, a fish in the air when a new box starts drops into the
// new one, and a full bag offers no catch and catches nothing.
#include "BagFixture.h"

#include "app/FarmCommands.h"
#include "app/ScenarioDriver.h"
#include "farm/PlaneMgr.h"
#include "farm/PointInfo.h"
#include "fish/FishItemView.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiText.h"
#include "ui/BattleWindow.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>

namespace bagtest {
namespace {

// Pond 2-0 (bought at a fresh start) fills the cell south of floor tile 2-1: x -9..-3,
// z -21..-15. Standing here, turned a little off south, the reach probe dips into it.
const eng::Vec3 AT_POND{-4.5f, 0, -14.5f};
constexpr float AT_POND_YAW = 150;

class CatchTest : public BagGame {
protected:
    void SetUp() override {
        BagGame::SetUp();
        Run(1);  // the HUD's opening animation is over
        pond = PlaneMgr::Instance().fishpondItemViewArray[2][0];
        ASSERT_TRUE(pond);
        point = pond->PointItemList().at(0);
    }
    // A full point of grown fish1, as the pond's cycle leaves it. They rest where they were put
    // (no dive, no swim), so each flight starts from a known place.
    void FillGrown() {
        while (!point->IsMaxFish()) {
            point->AddFish(eng::Scene::Active().CreateObject("fish1(Clone)"));
            FishItemView& fish = *point->fishItemList.back();
            eng::Tweens::Kill(fish.ItemGO());
            fish.State = FishState::Idle;
            fish.IsBest = true;
        }
        pond->CheckCurState();
    }
    void StandAtThePond() {
        eng::SceneObject* go = PlayerMgr::Instance().ItemView()->ItemGO.Get();
        go->SetPositionAndRotation(AT_POND, eng::QuatFromEuler(eng::Vec3(0, AT_POND_YAW, 0)));
        Frames(3);
    }
    std::vector<std::shared_ptr<FishItemView>> Flying() const {
        std::vector<std::shared_ptr<FishItemView>> flying;
        for (const auto& fish : point->fishItemList)
            if (fish->State == FishState::FlyToBag) flying.push_back(fish);
        return flying;
    }
    // Catches at the pond for `seconds`, then lets every fish that flew off land.
    void CatchAndLand(float seconds) {
        Send::SendMsg(SendType::ChangePlayerState, {PlayerState::CatchFish});
        Run(seconds);
        for (int frame = 0; frame < 120 && !Flying().empty(); ++frame) Frames(1);
        ASSERT_TRUE(Flying().empty()) << "a caught fish never landed";
    }
    std::optional<std::pair<bool, std::string>> LastButton() const {
        if (buttons.payloads.empty()) return std::nullopt;
        const Payload& p = buttons.payloads.back();
        return std::make_pair(At(p, 0).AsBool(), At(p, 1).AsString());
    }
    nlohmann::json State() {
        std::ostringstream out;
        ScenarioDriver driver(out);
        AddFarmCommands(driver);
        driver.LoadText("state\n");
        while (driver.BeforeFrame()) engine.Step(FRAME);
        return nlohmann::json::parse(out.str()).at("state").at("bag");
    }
    static std::string Hud(int kind) {
        BattleWindow* hud = BattleWindow::Instance();
        const eng::Ref<eng::UiText>* texts[] = {&hud->txtFish1, &hud->txtFish2, &hud->txtFish3, &hud->txtFish4};
        return (*texts[kind - 1])->Text();
    }

    Journal buttons{SendType::ShowBtn};
    std::shared_ptr<FishpondItemView> pond;
    std::shared_ptr<PointInfo> point;
};

TEST_F(CatchTest, CatchingASmallPondOfSixFish1FillsTheFirstBoxAndTheHud) {
    FillGrown();
    ASSERT_EQ(point->fishItemList.size(), 6u);
    StandAtThePond();
    EXPECT_EQ(LastButton(), std::make_pair(true, std::string("Catch")));

    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::CatchFish});
    Run(0.85f);  // the first catch step at 0.2 s, then one fish every 0.15 s; none has landed
    ASSERT_EQ(Flying().size(), 5u);
    EXPECT_EQ(State(), nlohmann::json::parse(
                           R"({"Fish1":0,"Fish2":0,"Fish3":0,"Fish4":0,"BoxIndex":0,"CurBoxFish":0,"flying":5})"));
    Run(2.0f);  // each lands 0.7 s after it was caught
    EXPECT_TRUE(point->fishItemList.empty());
    EXPECT_EQ(point->State(), PointState::Empty);

    EXPECT_EQ(Bag().Fish1Num(), 6);
    EXPECT_EQ(Bag().BoxIndex(), 1);
    EXPECT_EQ(Bag().CurBoxFishNum(), 6);
    EXPECT_EQ(StoredBag(), (std::array{6, 0, 0, 0, 1, 6}));
    EXPECT_EQ(Hud(1), "6");
    EXPECT_EQ(ShownBoxes(), FirstShown(1));

    // The next pond-full tops the first box up to ten and starts a second.
    point->Clear();
    FillGrown();
    CatchAndLand(1.2f);
    EXPECT_EQ(Bag().Fish1Num(), 12);
    EXPECT_EQ(Bag().BoxIndex(), 2);
    EXPECT_EQ(Bag().CurBoxFishNum(), 2);
    EXPECT_EQ(Hud(1), "12");
    EXPECT_EQ(ShownBoxes(), FirstShown(2));
    EXPECT_EQ(State()["BoxIndex"], 2);
}

TEST_F(CatchTest, AFishInTheAirWhenANewBoxStartsDropsIntoTheNewBox) {
    FillGrown();
    Land("fish2(Clone)", 6);  // the first box holds 6: the fifth fish caught starts the second
    StandAtThePond();
    const auto all = point->fishItemList;
    std::vector<eng::ObjectRef> objects;
    for (const auto& fish : all) objects.push_back(fish->ItemGO()->Ref());
    // The box each fish aims at when it is caught, and the one it drops into (the nearer
    // FishPoint when it lands), in the order they land.
    std::vector<std::optional<std::size_t>> aimedAt(all.size());
    std::vector<std::size_t> landedIn;
    std::vector<bool> released(all.size(), false);
    const auto nearerBox = [&](eng::Vec3 at, float* gap) -> std::size_t {
        const float toFirst = glm::length(at - Box(0)->FishPoint->Position());
        const float toSecond = glm::length(at - Box(1)->FishPoint->Position());
        if (gap) *gap = std::min(toFirst, toSecond);
        return toSecond < toFirst ? 1 : 0;
    };
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::CatchFish});
    for (int frame = 0; frame < 150 && landedIn.size() < all.size(); ++frame) {
        Frames(1);
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (!aimedAt[i] && all[i]->State == FishState::FlyToBag) aimedAt[i] = nearerBox(all[i]->GetFlyPath()[3], nullptr);
            if (released[i] || all[i]->State != FishState::FlyToBag || all[i]->ItemGO()) continue;
            released[i] = true;
            float gap = 0;
            landedIn.push_back(nearerBox(objects[i]->Position(), &gap));
            EXPECT_LT(gap, 0.5f) << "fish " << i << " landed within 0.5 of its box";
        }
    }
    for (const auto& box : aimedAt) EXPECT_EQ(box, std::optional<std::size_t>(0)) << "every one was caught for the first box";
    EXPECT_EQ(landedIn, (std::vector<std::size_t>{0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Bag().BoxIndex(), 2);
    EXPECT_EQ(Bag().CurBoxFishNum(), 2);
    EXPECT_EQ(ShownBoxes(), FirstShown(2));
}

// The end of a catch ("Idle") and the fish the bag is told of, in the order they are sent.
struct Told {
    std::vector<std::string> order;
    Told() {
        Send::RegisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &Told::OnFish));
        Send::RegisterMsg(SendType::ChangePlayerState, BroadcastCallBack(this, &Told::OnState));
    }
    ~Told() {
        Send::UnregisterMsg(SendType::FishIntoBox, BroadcastCallBack(this, &Told::OnFish));
        Send::UnregisterMsg(SendType::ChangePlayerState, BroadcastCallBack(this, &Told::OnState));
    }
    Told(const Told&) = delete;
    Told& operator=(const Told&) = delete;
    void OnFish(const Payload& p) { order.push_back(At(p, 0).AsString()); }
    void OnState(const Payload& p) {
        if (At(p, 0).AsEnum<PlayerState>() == PlayerState::Idle) order.push_back("Idle");
    }
};

TEST_F(CatchTest, AFullBagOffersNoCatchAndThePondKeepsItsFish) {
    FillGrown();
    // Room for one more fish: the catch is offered and takes exactly one.
    Land("fish2(Clone)", 99);
    StandAtThePond();
    EXPECT_EQ(LastButton(), std::make_pair(true, std::string("Catch")));
    // What the landing tells, in order: the catch is over, then the bag counts the fish.
    Told told;
    CatchAndLand(1.2f);
    EXPECT_EQ(told.order, (std::vector<std::string>{"Idle", "fish1(Clone)"}));
    EXPECT_EQ(Bag().Fish1Num(), 1);
    ASSERT_TRUE(Mgr().CheckBagIsMax());
    EXPECT_EQ(point->fishItemList.size() - Flying().size(), 5u);

    // The fish that filled the bag ended the catch: the farmer puts the net away, the renewed
    // offer hides Catch, and a catch asked for anyway takes none.
    EXPECT_EQ(PlayerMgr::Instance().ItemView()->State, PlayerState::Idle);
    Frames(3);
    EXPECT_EQ(LastButton(), std::make_pair(false, std::string("Catch")));
    Run(0.3f);
    EXPECT_LT(BattleWindow::Instance()->btnCatch->GameObject().LocalScale().x, 0.01f) << "shrunk away";
    Send::SendMsg(SendType::ChangePlayerState, {PlayerState::CatchFish});
    Run(1.5f);
    EXPECT_TRUE(Flying().empty());
    EXPECT_EQ(point->fishItemList.size(), 5u);
    EXPECT_EQ(Bag().Fish1Num(), 1);
}

TEST_F(CatchTest, TenBoxesWithRoomInTheTopOneStillOfferTheCatch) {
    FillGrown();
    Land("fish4(Clone)", 93);  // ten boxes, the top one holding 3
    ASSERT_EQ(Bag().BoxIndex(), 10);
    StandAtThePond();
    EXPECT_EQ(LastButton(), std::make_pair(true, std::string("Catch")));
    CatchAndLand(1.2f);
    EXPECT_EQ(Bag().Fish1Num(), 6);
    EXPECT_EQ(Bag().CurBoxFishNum(), 9);
    EXPECT_FALSE(Mgr().CheckBagIsMax());
}

}  // namespace
}  // namespace bagtest
