// The scenario driver's `state` command reads the farm as it stands.
#include "FarmFixture.h"

#include "app/FarmCommands.h"
#include "app/ScenarioDriver.h"

#include <sstream>

using namespace farmtest;

// Runs the command against a small farm holding one of each interesting thing: an unlocked and a
// locked tile, a partly paid marker, a marker that isn't shown, a pond with fish, a locked pond
// and a big pond. The printed JSON is then compared with what was set up.
TEST_F(FarmTest, StatePrintsTilesShownMarkersAndPondsWithTheirPoints) {
    // Markers 2-1-0 and 0-1-0 lie next to the unlocked tile 1-1. Marker 4-4-0 is there to be left
    // out: it must not appear in the printed list.
    WriteLevel(json::array({Tile("1-1", true), Tile("2-1", false), Tile("4-4", false)}),
               json::array({Marker("2-1-0", "Plane", "30"), Marker("4-4-0", "Plane", "9"), Marker("0-1-0", "Fishpond", "12")}),
               json::array({Pond("0-1-1-1", "fish2", false), Pond("1-2-1-1", "fish2", true, 2), Pond("Big-1-2", "fish2", false)}));
    StartGame();
    // Pays 5 into the marker priced 30, so the output has to show the remaining 25 and not the
    // price in the template.
    Send::SendMsg(SendType::UnLockPlane, {Mgr().goldItemViewArray[2][1]->ItemGO(), 5});
    // Only the second point gets fish; the first stays empty, so the output must tell the two
    // points apart.
    Fill(*Mgr().fishpondItemViewArray[1][2]->PointItemList()[1], 2, FishState::Swim, true);

    std::ostringstream out;
    ScenarioDriver driver(out);
    AddFarmCommands(driver);
    driver.LoadText("state\nstate now\n");
    while (driver.BeforeFrame()) engine.Step(1.0f / 60);
    // The loop ends when the driver has no more to do. The bad second line sets the exit code but
    // doesn't take back what the first line printed.
    EXPECT_EQ(driver.ExitCode(), 2);  // the second line has an argument too many

    std::istringstream lines(out.str());
    std::string first;
    std::getline(lines, first);
    const json farm = json::parse(first).at("state").at("farm");
    EXPECT_EQ(farm["UnlockPlaneNum"], 0);
    EXPECT_EQ(farm["tiles"], json::parse(R"([{"x":1,"y":1,"unlocked":true},{"x":2,"y":1,"unlocked":false},
                                             {"x":4,"y":4,"unlocked":false}])"));
    EXPECT_EQ(farm["markers"], json::parse(R"([{"x":0,"y":1,"price":12,"need":0,"unlocks":"Fishpond"},
                                               {"x":2,"y":1,"price":25,"need":0,"unlocks":"Plane"}])"));
    // Index 0 is the locked pond 0-1, index 1 the open pond 1-2 and index 2 the big one.
    ASSERT_EQ(farm["ponds"].size(), 3u);
    const json& small = farm["ponds"][1];
    EXPECT_EQ(small["name"], "1-2-1-1");
    EXPECT_EQ(small["x"], 1);
    EXPECT_EQ(small["y"], 2);
    EXPECT_EQ(small["kind"], "fish2");
    EXPECT_EQ(small["code"], 1);
    EXPECT_EQ(small["level"], 1);
    // Fill sets the state of each fish, not of the point or the pond, so both still read Empty
    // with two fish swimming.
    EXPECT_EQ(small["state"], "Empty");
    EXPECT_EQ(small["unlocked"], true);
    EXPECT_EQ(small["active"], true);
    EXPECT_EQ(small["big"], false);
    ASSERT_EQ(small["points"].size(), 2u);
    for (const std::size_t i : {0u, 1u}) {
        EXPECT_EQ(small["points"][i]["state"], "Empty");
        EXPECT_EQ(small["points"][i]["fish"], i == 0 ? 0 : 2);
    }
    // Each fish with its state, whether it has grown, and its scale.
    EXPECT_EQ(small["points"][0]["fishes"], json::array());
    EXPECT_EQ(small["points"][1]["fishes"],
              json::parse(R"([{"state":"Swim","best":true,"scale":[1.0,1.0,1.0]},{"state":"Swim","best":true,"scale":[1.0,1.0,1.0]}])"));
    EXPECT_EQ(small["pellets"], 0);
    EXPECT_EQ(farm["ponds"][0]["unlocked"], false);
    EXPECT_EQ(farm["ponds"][0]["active"], false);
    const json& big = farm["ponds"][2];
    EXPECT_EQ(big["big"], true);
    // The name Big-1-2 gives no grid cell here, so x is -1.
    EXPECT_EQ(big["x"], -1);
    EXPECT_EQ(big["state"], "Pass");
}
