// The autoplayer's way along a path: it counts as stalled once the farmer has not come 0.3
// closer to its end for 1.5 s of game time, however he moves meanwhile, and a new way starts
// the count afresh.
#include "app/BotRoute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

constexpr double FRAME = 1.0 / 60;

// The game time at which a farmer moving as `at` says along a way from (0, 0) via (10, 0) to
// (10, 10) first counts as stalled, stepping frame by frame up to `until`; none if never.
std::optional<double> FirstStall(const std::function<eng::Vec2(double)>& at, double until) {
    BotRoute route(eng::Vec2(0, 0), {eng::Vec2(10, 0), eng::Vec2(10, 10)}, 0.0);
    for (int frame = 1; frame * FRAME <= until + 1e-9; ++frame) {
        const double now = frame * FRAME;
        route.Steer(at(now), now);
        if (route.Stalled(now)) return now;
    }
    return std::nullopt;
}

TEST(BotRoute, AFarmerWhoStopsComingCloserByPointThreeForOneAndAHalfSecondsIsStalled) {
    struct Case {
        const char* how;
        std::function<eng::Vec2(double)> at;
        std::optional<double> stalledAt;  // none: never within 12 s
    };
    const auto along = [](double units) {  // the point that far along the way
        return units <= 10 ? eng::Vec2(static_cast<float>(units), 0) : eng::Vec2(10, static_cast<float>(units - 10));
    };
    const Case cases[] = {
        {"standing at the start", [](double) { return eng::Vec2(0, 0); }, 1.5},
        {"walking along the way at 1 a second, round its corner", [&](double t) { return along(t); }, std::nullopt},
        {"creeping at 0.25 a second: 0.3 closer every 1.2 s", [&](double t) { return along(0.25 * t); }, std::nullopt},
        {"creeping at 0.19 a second: not 0.3 closer within 1.5 s", [&](double t) { return along(0.19 * t); }, 1.5},
        {"walking away from the way", [](double t) { return eng::Vec2(-static_cast<float>(t), 0); }, 1.5},
        {"pacing to and fro across the way", [](double t) { return eng::Vec2(0, static_cast<float>(t - 2 * std::floor(t / 2))); }, 1.5},
        // Its last gain of 0.3 came 1.85 to 1.9 s in (each a little over 0.3 after the one
        // before): stalled 1.5 s after that.
        {"walking 2 s, then standing", [&](double t) { return along(std::min(t, 2.0)); }, 1.875 + 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::optional<double> stalled = FirstStall(c.at, 12.0);
        ASSERT_EQ(stalled.has_value(), c.stalledAt.has_value()) << (stalled ? *stalled : -1.0);
        if (stalled) {
            EXPECT_NEAR(*stalled, *c.stalledAt, 2 * FRAME);
        }
    }
}

TEST(BotRoute, ANewWayStartsTheStallCountAfresh) {
    // Planned again at 1.4 s for a farmer who has stood since the start: stalled 1.5 s after
    // the new way began, not 0.1 s after.
    BotRoute route(eng::Vec2(0, 0), {eng::Vec2(10, 0)}, 0.0);
    route.Steer(eng::Vec2(0, 0), 1.4);
    EXPECT_FALSE(route.Stalled(1.4));
    route = BotRoute(eng::Vec2(0, 0), {eng::Vec2(0, 10)}, 1.4);
    route.Steer(eng::Vec2(0, 0), 1.5);
    EXPECT_FALSE(route.Stalled(1.5));
    EXPECT_FALSE(route.Stalled(2.89));
    EXPECT_TRUE(route.Stalled(2.91));
}

TEST(BotRoute, ItSteersAlongTheWayAndSaysWhenTheFarmerHasArrived) {
    BotRoute route(eng::Vec2(0, 0), {eng::Vec2(10, 0), eng::Vec2(10, 10)}, 0.0);
    EXPECT_EQ(route.End(), eng::Vec2(10, 10));
    EXPECT_NEAR(route.Remaining(eng::Vec2(0, 0)), 20.0f, 1e-4f);
    // Straight along the first leg, then round the corner towards a point ahead on the second.
    const eng::Vec2 first = route.Steer(eng::Vec2(2, 0), 0.1);
    EXPECT_NEAR(first.x, 1.0f, 1e-4f);
    EXPECT_NEAR(first.y, 0.0f, 1e-4f);
    const eng::Vec2 corner = route.Steer(eng::Vec2(9.5f, 0), 0.2);
    EXPECT_GT(corner.x, 0.0f);
    EXPECT_GT(corner.y, 0.0f) << "it takes the corner in an arc";
    route.Steer(eng::Vec2(10, 4), 0.3);  // on the second leg now
    EXPECT_NEAR(route.Remaining(eng::Vec2(10, 4)), 6.0f, 1e-4f);
    EXPECT_FALSE(route.Arrived(eng::Vec2(10, 9.4f), 0.5f));
    EXPECT_TRUE(route.Arrived(eng::Vec2(10, 9.6f), 0.5f));
}

}  // namespace
