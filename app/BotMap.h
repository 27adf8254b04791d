#pragma once
// The autoplayer's map of the floor: where the farmer can stand (the tops of the colliders on
// the "Ground" layer, as the farmer's own floor probe finds them), how far each spot lies
// from an edge, and a comfortable way between two spots that keeps clear of edges wherever
// the floor is wide enough. Samples every STEP units over the floor's bounds, on a grid whose
// lines fall on the farm's cell edges.
#include "platform/scene/Math.h"

#include <cstdint>
#include <optional>
#include <vector>

class BotMap {
public:
    static constexpr float STEP = 0.5f;
    // Spots at least this far from an edge cost no more than their length.
    static constexpr float COMFORT = 1.25f;

    // A rectangle on the ground (world x, z).
    struct Area {
        eng::Vec2 min{0};
        eng::Vec2 max{0};
        bool Contains(eng::Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    };

    // Reads the floor from the ground colliders in the world now.
    void Build();
    bool Empty() const { return width == 0; }

    bool Walkable(eng::Vec2 p) const;
    // Distance from p to the nearest spot off the floor; 0 off the floor.
    float Clearance(eng::Vec2 p) const;
    // The floor spots within `area`, best clearance first (nearer the area's centre first among
    // equals); at most `count`.
    std::vector<eng::Vec2> RoomiestIn(const Area& area, std::size_t count) const;

    // A way from `from` to `to` (world x, z): the points to walk through, ending at `to`.
    // None when no way on the floor joins them; with `within`, the way stays inside it. From
    // off the floor the way starts straight for the nearest floor.
    std::optional<std::vector<eng::Vec2>> Path(eng::Vec2 from, eng::Vec2 to,
                                               const std::optional<Area>& within = std::nullopt) const;
    // The walking length of a path from `from`.
    static float Length(eng::Vec2 from, const std::vector<eng::Vec2>& path);

private:
    int Index(int i, int j) const { return j * width + i; }
    std::optional<int> Cell(eng::Vec2 p) const;
    eng::Vec2 Centre(int index) const;
    // The floor sample nearest to p within `reach` (that passes `ok`), or none.
    template <class Ok>
    std::optional<int> NearestFloor(eng::Vec2 p, float reach, Ok ok) const;
    void ComputeClearance();

    eng::Vec2 origin{0};  // the corner of sample (0, 0)
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ground;
    std::vector<float> clearance;

    // Search buffers, kept between searches so a search allocates nothing.
    mutable std::vector<float> cost;
    mutable std::vector<int> from;
    mutable std::vector<std::uint32_t> seen;
    mutable std::uint32_t search = 0;
};
