#pragma once
// Triangle geometry on the CPU: the built-in primitives and small meshes from content.
// Front faces wind clockwise as seen from outside (cross(b - a, c - a) points outwards).
#include "platform/scene/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Mesh {
public:
    // A coarser version of a round primitive, for when it is small on screen. It passes for
    // the full mesh while the full mesh's bounding sphere is at most `maxPixels` in radius on
    // screen: its outline then strays less than half a pixel from the true round one, either way.
    struct Detail {
        std::shared_ptr<const Mesh> mesh;
        float maxPixels = 0;
    };

    // "box" (1 x 1 x 1), "sphere" (diameter 1), "cylinder" and "capsule" (diameter 1,
    // height 2, along y), "plane" (10 x 10 on x-z, facing +y), "quad" (1 x 1 on x-y, facing -z).
    static const std::vector<std::string>& PrimitiveNames();
    // The shared primitive, or nullptr for another name.
    static std::shared_ptr<const Mesh> Primitive(std::string_view name);

    // A mesh from vertex and index lists. Normals are optional: without them every triangle
    // gets its own flat normal. Throws ContentError starting with `where` on bad data
    // (no triangles, an index out of range, a count that is not a multiple of three, ...).
    static std::shared_ptr<const Mesh> FromLists(std::string name, const std::vector<Vec3>& vertices,
                                                 const std::vector<float>& triangles,
                                                 const std::vector<Vec3>& normals, const std::string& where);
    // A mesh file: {"vertices": [[x, y, z], ...], "triangles": [i, ...], "normals": [...]}.
    // Throws ContentError naming `file` when it does not parse or check.
    static std::shared_ptr<const Mesh> Parse(std::string name, const std::string& text, const std::string& file);

    // Cards through a mesh's middle, across x, y and z (see CardAcross).
    using Cards = std::array<std::shared_ptr<const Mesh>, 3>;

    Mesh(std::string name, std::vector<Vec3> positions, std::vector<Vec3> normals,
         std::vector<std::uint32_t> indices, std::vector<Detail> details = {}, Cards cards = {});

    // What to draw for `mesh` when its bounding sphere is `pixels` in radius on screen: the
    // coarsest of its details that passes for it, or the mesh itself.
    static const std::shared_ptr<const Mesh>& ForScreenRadius(const std::shared_ptr<const Mesh>& mesh, float pixels);

    const std::string& Name() const { return name; }
    const std::vector<Vec3>& Positions() const { return positions; }
    const std::vector<Vec3>& Normals() const { return normals; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    // A sphere around the mesh origin holding every vertex (for visibility tests).
    float BoundingRadius() const { return boundingRadius; }
    // Coarser versions, finest first (none for most meshes).
    const std::vector<Detail>& Details() const { return details; }
    // For the box: a square card through its middle across `axis` (0: x, 1: y, 2: z), facing
    // along that axis and drawn from both sides. It passes for the box while the box is thin
    // on screen along that axis (a fin, a plank seen from afar). nullptr for other meshes.
    const std::shared_ptr<const Mesh>& CardAcross(int axis) const { return cards[axis]; }
    Vec3 BoundsCenter() const { return boundsCenter; }
    // Same vertices, normals and indices.
    bool SameGeometry(const Mesh& other) const;
    std::size_t GeometryHash() const { return hash; }

private:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
    std::vector<Detail> details;
    Cards cards;
    Vec3 boundsCenter{0};
    float boundingRadius = 0;
    std::size_t hash = 0;
};

}  // namespace eng
