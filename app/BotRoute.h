#pragma once
// A way the autoplayer walks: the points of a BotMap path and how far along it the farmer is.
// It steers towards a point a little ahead on the way (so corners are taken in a smooth arc)
// and says when the farmer has arrived, and when the farmer has stopped getting closer.
#include "platform/scene/Math.h"

#include <vector>

class BotRoute {
public:
    // How far ahead on the way the farmer heads for.
    static constexpr float LOOK_AHEAD = 1.5f;
    // Seconds without getting 0.3 closer that count as stalled.
    static constexpr double STALL_SECONDS = 1.5;

    BotRoute() = default;
    // With `keepLastLeg` the farmer walks the last leg of the way whole (he is steered no
    // farther than its start until he is on it), so he arrives heading along it.
    BotRoute(eng::Vec2 start, std::vector<eng::Vec2> points, double now, bool keepLastLeg = false);

    bool Empty() const { return points.empty(); }
    eng::Vec2 End() const { return points.back(); }
    // Within `tolerance` of the end.
    bool Arrived(eng::Vec2 at, float tolerance) const;
    // The direction to push from `at` (unit length) towards the point `lookAhead` further
    // along the way, updating the progress along it.
    eng::Vec2 Steer(eng::Vec2 at, double now, float lookAhead = LOOK_AHEAD);
    // The farmer has not got closer to the end for STALL_SECONDS.
    bool Stalled(double now) const { return now - lastGain >= STALL_SECONDS; }
    // The walking length left from `at`.
    float Remaining(eng::Vec2 at) const;

private:
    std::vector<eng::Vec2> points;  // points[0] is where the way started
    std::size_t segment = 0;        // the farmer is on points[segment] -> points[segment + 1]
    bool keepLastLeg = false;
    float best = 0;                 // the least remaining length so far
    double lastGain = 0;
};
