#include "app/BotRoute.h"

#include <algorithm>
#include <utility>

namespace {

// How much closer the farmer must get to count as still coming.
constexpr float GAIN = 0.3f;

// Where p falls on segment a-b, from 0 at a to 1 at b.
float Along(eng::Vec2 a, eng::Vec2 b, eng::Vec2 p) {
    const eng::Vec2 ab = b - a;
    const float length2 = glm::dot(ab, ab);
    return length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 1.0f;
}

}  // namespace

BotRoute::BotRoute(eng::Vec2 start, std::vector<eng::Vec2> way, double now, bool lastLeg)
    : points(std::move(way)), keepLastLeg(lastLeg), lastGain(now) {
    points.insert(points.begin(), start);
    best = Remaining(start);
}

bool BotRoute::Arrived(eng::Vec2 at, float tolerance) const {
    return !points.empty() && glm::distance(at, points.back()) <= tolerance;
}

float BotRoute::Remaining(eng::Vec2 at) const {
    if (points.empty()) return 0;
    if (segment + 1 >= points.size()) return glm::distance(at, points.back());
    const eng::Vec2 a = points[segment], b = points[segment + 1];
    const eng::Vec2 on = a + (b - a) * Along(a, b, at);
    float length = glm::distance(at, on) + glm::distance(on, b);
    for (std::size_t k = segment + 1; k + 1 < points.size(); ++k) length += glm::distance(points[k], points[k + 1]);
    return length;
}

eng::Vec2 BotRoute::Steer(eng::Vec2 at, double now, float lookAhead) {
    // Move on to a later segment while the farmer is nearer to it than to the current one.
    while (segment + 2 < points.size()) {
        const eng::Vec2 a = points[segment], b = points[segment + 1], c = points[segment + 2];
        const eng::Vec2 here = a + (b - a) * Along(a, b, at);
        const eng::Vec2 next = b + (c - b) * Along(b, c, at);
        if (glm::distance(at, next) > glm::distance(at, here) && Along(a, b, at) < 1.0f) break;
        ++segment;
    }
    const float left = Remaining(at);
    if (left < best - GAIN) {
        best = left;
        lastGain = now;
    }
    // The point LOOK_AHEAD further along the way than the farmer's own place on it.
    eng::Vec2 aim = points.back();
    if (segment + 1 < points.size()) {
        const eng::Vec2 a = points[segment], b = points[segment + 1];
        eng::Vec2 on = a + (b - a) * Along(a, b, at);
        float ahead = lookAhead;
        std::size_t k = segment + 1;
        aim = points[k];
        // Not past the start of the last leg before the farmer is on it.
        const std::size_t last = keepLastLeg && points.size() >= 3 ? points.size() - 2 : points.size() - 1;
        while (true) {
            if (k > last) break;
            const float d = glm::distance(on, points[k]);
            if (d >= ahead) {
                aim = on + (points[k] - on) * (ahead / d);
                break;
            }
            ahead -= d;
            on = points[k];
            aim = on;
            if (++k >= points.size()) break;
        }
    }
    const eng::Vec2 toAim = aim - at;
    const float length = glm::length(toAim);
    return length > 1e-4f ? toAim / length : eng::Vec2(0);
}
