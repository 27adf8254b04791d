/*
 * Lays a grid of samples over the ground colliders and finds ways across it. Build takes a
 * snapshot of the floor, so it has to run before the queries and again once the floor changes; it
 * ends with ComputeClearance, which gives each floor sample its distance to the nearest edge. Path
 * runs an A* search on those samples and charges more for steps near an edge, while RoomiestIn
 * ranks samples by the same clearance. Path writes to scratch arrays kept in the map although it
 * is const, so two calls on one map must not overlap.
 */
#include "app/BotMap.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Layers.h"
#include "player/PlayerItemView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace {

constexpr float DIAGONAL = 1.41421356f;
// How much more a step costs per unit of clearance it lacks below COMFORT: a 1-wide bank
// costs about seven times its length, so ways keep off banks and edges unless there is no
// other way.
constexpr float EDGE_PENALTY = 6.0f;
// How far the floor is looked for around the start (the farmer may stand on an edge that
// falls between samples, or off the floor, where a merge has made water) and around the goal.
constexpr float START_REACH = 8.0f;
constexpr float GOAL_REACH = 1.0f;

}  // namespace

void BotMap::Build() {
    width = height = 0;
    ground.clear();
    clearance.clear();
    // What the farmer's floor probe can land on: a downward ray from above the floor.
    const float probeTop = PlayerItemView::PROBE_HEIGHT;
    const float probeBottom = probeTop - PlayerItemView::PROBE_DISTANCE;
    const std::vector<eng::Collider*> colliders = eng::Physics::OverlapBox(
        eng::Vec3(0), eng::Vec3(10000.0f), eng::IDENTITY_ROTATION, eng::Layers::Mask({"Ground"}), true);
    std::vector<eng::Bounds> tops;
    for (const eng::Collider* collider : colliders) {
        const eng::Bounds b = collider->Bounds();
        if (b.Max().y > probeTop || b.Max().y < probeBottom || b.Size().x <= 0 || b.Size().z <= 0) continue;
        tops.push_back(b);
    }
    // Without usable ground, width and height stay 0: Cell then turns every point away, Walkable
    // is false and Clearance 0.
    if (tops.empty()) return;
    eng::Vec2 low(std::numeric_limits<float>::max());
    eng::Vec2 high(std::numeric_limits<float>::lowest());
    for (const eng::Bounds& b : tops) {
        low = glm::min(low, eng::Vec2(b.Min().x, b.Min().z));
        high = glm::max(high, eng::Vec2(b.Max().x, b.Max().z));
    }
    // One empty sample all round, so every floor sample has neighbours to look at.
    origin = glm::floor(low / STEP) * STEP - eng::Vec2(STEP);
    // In steps, floor from 0 to 10 puts the origin at -1 and gives a width of 12: samples 1 to 10
    // are floor, 0 and 11 are empty.
    width = static_cast<int>(std::ceil((high.x - origin.x) / STEP)) + 1;
    height = static_cast<int>(std::ceil((high.y - origin.y) / STEP)) + 1;
    ground.assign(static_cast<std::size_t>(width * height), 0);
    for (const eng::Bounds& b : tops) {
        // A sample is floor when its centre, half a step in from its corner, lies in the box. A
        // box that holds no centre along x gives i0 > i1 and marks nothing.
        const int i0 = std::max(0, static_cast<int>(std::ceil((b.Min().x - origin.x) / STEP - 0.5f)));
        const int i1 = std::min(width - 1, static_cast<int>(std::floor((b.Max().x - origin.x) / STEP - 0.5f)));
        const int j0 = std::max(0, static_cast<int>(std::ceil((b.Min().z - origin.y) / STEP - 0.5f)));
        const int j1 = std::min(height - 1, static_cast<int>(std::floor((b.Max().z - origin.y) / STEP - 0.5f)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) ground[static_cast<std::size_t>(Index(i, j))] = 1;
    }
    ComputeClearance();
}

// Chamfer distance of every floor sample to the nearest sample off the floor, in two passes.
void BotMap::ComputeClearance() {
    constexpr float FAR = std::numeric_limits<float>::max() / 4;
    std::vector<float> d(ground.size());
    for (std::size_t k = 0; k < ground.size(); ++k) d[k] = ground[k] ? FAR : 0.0f;
    const auto at = [&](int i, int j) { return i < 0 || j < 0 || i >= width || j >= height ? 0.0f : d[static_cast<std::size_t>(Index(i, j))]; };
    // Each pass builds on neighbours it has already settled, so the scan order matters: this one
    // goes up and looks back at lower indexes, the second comes down and looks at higher ones.
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            float& v = d[static_cast<std::size_t>(Index(i, j))];
            if (v == 0) continue;
            v = std::min({v, at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + DIAGONAL, at(i + 1, j - 1) + DIAGONAL});
        }
    for (int j = height - 1; j >= 0; --j)
        for (int i = width - 1; i >= 0; --i) {
            float& v = d[static_cast<std::size_t>(Index(i, j))];
            if (v == 0) continue;
            v = std::min({v, at(i + 1, j) + 1, at(i, j + 1) + 1, at(i + 1, j + 1) + DIAGONAL, at(i - 1, j + 1) + DIAGONAL});
        }
    clearance.resize(d.size());
    // From the sample's centre to the edge of the nearest empty sample.
    for (std::size_t k = 0; k < d.size(); ++k) clearance[k] = ground[k] ? std::max(0.0f, (d[k] - 0.5f) * STEP) : 0.0f;
}

std::optional<int> BotMap::Cell(eng::Vec2 p) const {
    // A bare cast would not do: 0.3 steps before the origin floors to -1, which is refused, where
    // a cast would give 0 and pass.
    const int i = static_cast<int>(std::floor((p.x - origin.x) / STEP));
    const int j = static_cast<int>(std::floor((p.y - origin.y) / STEP));
    if (i < 0 || j < 0 || i >= width || j >= height) return std::nullopt;
    return Index(i, j);
}

eng::Vec2 BotMap::Centre(int index) const {
    return origin + (eng::Vec2(static_cast<float>(index % width), static_cast<float>(index / width)) + 0.5f) * STEP;
}

bool BotMap::Walkable(eng::Vec2 p) const {
    const auto cell = Cell(p);
    return cell && ground[static_cast<std::size_t>(*cell)];
}

float BotMap::Clearance(eng::Vec2 p) const {
    const auto cell = Cell(p);
    return cell ? clearance[static_cast<std::size_t>(*cell)] : 0.0f;
}

std::vector<eng::Vec2> BotMap::RoomiestIn(const Area& area, std::size_t count) const {
    std::vector<int> found;
    for (int k = 0; k < width * height; ++k)
        if (ground[static_cast<std::size_t>(k)] && area.Contains(Centre(k))) found.push_back(k);
    const eng::Vec2 middle = (area.min + area.max) * 0.5f;
    std::sort(found.begin(), found.end(), [&](int a, int b) {
        const float ca = clearance[static_cast<std::size_t>(a)], cb = clearance[static_cast<std::size_t>(b)];
        // Exact comparison keeps this a strict order, which std::sort needs; a tolerance would
        // break it. Ties go to the sample nearer the middle, then to the lower index, so the
        // result is repeatable.
        if (ca != cb) return ca > cb;
        const float da = glm::distance(Centre(a), middle), db = glm::distance(Centre(b), middle);
        if (da != db) return da < db;
        return a < b;
    });
    std::vector<eng::Vec2> spots;
    for (std::size_t k = 0; k < found.size() && k < count; ++k) spots.push_back(Centre(found[k]));
    return spots;
}

template <class Ok>
std::optional<int> BotMap::NearestFloor(eng::Vec2 p, float reach, Ok ok) const {
    if (const auto cell = Cell(p); cell && ground[static_cast<std::size_t>(*cell)] && ok(*cell)) return cell;
    const int rings = static_cast<int>(std::ceil(reach / STEP));
    // Worked out without Cell, because p may lie off the grid and still have floor within reach.
    const int ci = static_cast<int>(std::floor((p.x - origin.x) / STEP));
    const int cj = static_cast<int>(std::floor((p.y - origin.y) / STEP));
    std::optional<int> best;
    float bestDistance = reach;
    for (int j = cj - rings; j <= cj + rings; ++j)
        for (int i = ci - rings; i <= ci + rings; ++i) {
            if (i < 0 || j < 0 || i >= width || j >= height) continue;
            const int k = Index(i, j);
            if (!ground[static_cast<std::size_t>(k)] || !ok(k)) continue;
            const float distance = glm::distance(Centre(k), p);
            if (distance <= bestDistance && (!best || distance < bestDistance)) {
                best = k;
                bestDistance = distance;
            }
        }
    return best;
}

// Gives nothing when there is no map, no floor near either end or no way between them. `within`
// binds the goal's sample and each step taken, but not the start. A path that is returned has at
// least one point.
std::optional<std::vector<eng::Vec2>> BotMap::Path(eng::Vec2 start, eng::Vec2 goal, const std::optional<Area>& within) const {
    if (Empty()) return std::nullopt;
    const auto inside = [&](int k) { return !within || within->Contains(Centre(k)); };
    const std::optional<int> first = NearestFloor(start, START_REACH, [](int) { return true; });
    const std::optional<int> last = NearestFloor(goal, GOAL_REACH, inside);
    if (!first || !last) return std::nullopt;

    const std::size_t cells = ground.size();
    if (cost.size() != cells) {
        cost.assign(cells, 0);
        from.assign(cells, -1);
        seen.assign(cells, 0);
        search = 0;
    }
    // Marks this call: cost and from count only where `seen` holds the same number, so nothing has
    // to be cleared between searches.
    ++search;
    const eng::Vec2 target = Centre(*last);
    // The length of the way over open ground without penalties: 5 columns and 2 rows make 5 +
    // 0.414 * 2, about 5.83 steps. It must not exceed the true cost, or the search could settle on
    // a dearer way.
    const auto estimate = [&](int k) {
        const eng::Vec2 d = glm::abs(Centre(k) - target) / STEP;
        return (std::max(d.x, d.y) + (DIAGONAL - 1) * std::min(d.x, d.y)) * STEP;
    };
    using Entry = std::pair<float, int>;  // estimated total, sample: equal totals go by sample
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const auto reach = [&](int k, float c, int parent) {
        const auto u = static_cast<std::size_t>(k);
        // A cheaper way to a sample pushes a second entry and leaves the old one in the queue, to
        // be skipped as stale when it comes up.
        if (seen[u] == search && cost[u] <= c) return;
        seen[u] = search;
        cost[u] = c;
        from[u] = parent;
        open.push({c + estimate(k), k});
    };
    reach(*first, 0, -1);
    bool found = false;
    while (!open.empty()) {
        const auto [total, k] = open.top();
        open.pop();
        const float here = cost[static_cast<std::size_t>(k)];
        if (total > here + estimate(k) + 1e-4f) continue;  // a stale entry
        // Tested when the sample leaves the queue, not when it is first reached, since a cheaper
        // way to it may still be open.
        if (k == *last) {
            found = true;
            break;
        }
        const int i = k % width, j = k / width;
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                if (di == 0 && dj == 0) continue;
                const int ni = i + di, nj = j + dj;
                if (ni < 0 || nj < 0 || ni >= width || nj >= height) continue;
                const int n = Index(ni, nj);
                if (!ground[static_cast<std::size_t>(n)] || !inside(n)) continue;
                // A diagonal step needs both sides, or it would cut an edge's corner.
                if (di != 0 && dj != 0 &&
                    (!ground[static_cast<std::size_t>(Index(i + di, j))] || !ground[static_cast<std::size_t>(Index(i, j + dj))]))
                    continue;
                const float length = (di != 0 && dj != 0 ? DIAGONAL : 1.0f) * STEP;
                // Charged by the sample stepped onto: one that lacks 0.5 of COMFORT costs 1 + 6 *
                // 0.5 = 4 times the step's length.
                const float lack = std::max(0.0f, COMFORT - clearance[static_cast<std::size_t>(n)]);
                reach(n, here + length * (1 + EDGE_PENALTY * lack), k);
            }
    }
    if (!found) return std::nullopt;

    std::vector<int> chain;
    for (int k = *last; k != -1; k = from[static_cast<std::size_t>(k)]) chain.push_back(k);
    std::reverse(chain.begin(), chain.end());
    // Keep the corners only: samples where the way turns.
    std::vector<eng::Vec2> path;
    for (std::size_t n = 1; n < chain.size(); ++n) {
        // Equal index differences mean the same direction. With a width of 12, the chain 13, 14,
        // 15, 27 has differences 1, 1, 12, so 14 goes, 15 stays as a corner and 27 as the end.
        const bool corner = n + 1 == chain.size() || (chain[n] - chain[n - 1]) != (chain[n + 1] - chain[n]);
        if (corner) path.push_back(Centre(chain[n]));
    }
    // End on the goal itself when the farmer can stand there.
    if (Walkable(goal) && inside(*Cell(goal))) {
        // A usable goal lies in the last sample itself, less than a step from its centre, so it
        // replaces that centre. It is added only when start and goal share a sample and the path
        // is still empty.
        if (!path.empty() && glm::distance(path.back(), goal) < STEP) path.back() = goal;
        else path.push_back(goal);
    }
    if (path.empty()) path.push_back(Centre(*last));
    return path;
}

// Start (0, 0) with path (3, 0), (3, 4) gives 3 + 4 = 7; an empty path gives 0.
float BotMap::Length(eng::Vec2 start, const std::vector<eng::Vec2>& path) {
    float length = 0;
    eng::Vec2 at = start;
    for (const eng::Vec2& p : path) {
        length += glm::distance(at, p);
        at = p;
    }
    return length;
}
