#include "platform/render/Mesh.h"

#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace eng {

namespace {

constexpr float PI = 3.14159265358979f;
// Round primitives in full: segments around the y axis, rings from pole to pole.
constexpr int SEGMENTS = 24;
constexpr int RINGS = 16;
// Their coarser versions, as {segments, rings}; rings stay even for the capsule's halves.
constexpr int COARSER[][2] = {{18, 12}, {15, 10}, {12, 8}, {9, 6}, {6, 4}, {4, 2}};
// How far a coarser version's outline may stray from the true round shape, either way, in
// pixels on screen: three eighths keeps a frame as close to the full shapes' as the half
// pixel the versions once kept lying wholly inside.
constexpr float MAX_OUTLINE_ERROR_PIXELS = 0.375f;

// Collects vertices and triangles; each triangle is turned to face along its vertices'
// normals, so the builders below need not care about the winding order.
struct Builder {
    std::vector<Vec3> p, n;
    std::vector<std::uint32_t> i;

    std::uint32_t Vertex(Vec3 position, Vec3 normal) {
        p.push_back(position);
        n.push_back(glm::normalize(normal));
        return static_cast<std::uint32_t>(p.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::length(face) < 1e-9f) return;  // collapsed at a pole
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
        i.insert(i.end(), {a, b, c});
    }
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    std::shared_ptr<const Mesh> Make(std::string name, std::vector<Mesh::Detail> details = {}, Mesh::Cards cards = {}) {
        return std::make_shared<const Mesh>(std::move(name), std::move(p), std::move(n), std::move(i),
                                            std::move(details), std::move(cards));
    }
};

const Vec3 AXES[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The box's middle across axis `a`: a unit square facing along it.
std::shared_ptr<const Mesh> MakeCard(int a) {
    Builder b;
    const Vec3 normal = AXES[a];
    const Vec3 u = AXES[(a + 1) % 3] * 0.5f;
    const Vec3 v = AXES[(a + 2) % 3] * 0.5f;
    b.Quad(b.Vertex(-u - v, normal), b.Vertex(u - v, normal), b.Vertex(u + v, normal), b.Vertex(-u + v, normal));
    return b.Make(std::string("box card ") + "xyz"[a]);
}

std::shared_ptr<const Mesh> MakeBox() {
    Builder b;
    for (int a = 0; a < 3; ++a) {
        for (float sign : {-1.0f, 1.0f}) {
            const Vec3 normal = AXES[a] * sign;
            const Vec3 u = AXES[(a + 1) % 3] * 0.5f;
            const Vec3 v = AXES[(a + 2) % 3] * 0.5f;
            const Vec3 c = normal * 0.5f;
            b.Quad(b.Vertex(c - u - v, normal), b.Vertex(c + u - v, normal), b.Vertex(c + u + v, normal),
                   b.Vertex(c - u + v, normal));
        }
    }
    return b.Make("box", {}, {MakeCard(0), MakeCard(1), MakeCard(2)});
}

// Rings of a sphere of radius 0.5 from the top pole down; `offset` shifts a ring along y
// (the two halves of a capsule).
void AddRoundRings(Builder& b, const std::vector<std::pair<float, float>>& rings, int segments) {
    std::vector<std::uint32_t> previous;
    for (const auto& [theta, offset] : rings) {
        std::vector<std::uint32_t> ring;
        // At the poles the ring closes to a point exactly, so the triangles there collapse
        // and are left out (sin(pi) in floats is not quite 0).
        const float across = std::abs(std::sin(theta)) < 1e-6f ? 0.0f : std::sin(theta);
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * PI * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 normal(across * std::cos(phi), std::cos(theta), across * std::sin(phi));
            ring.push_back(b.Vertex(normal * 0.5f + Vec3(0, offset, 0), normal));
        }
        if (!previous.empty())
            for (int s = 0; s < segments; ++s) b.Quad(previous[s], previous[s + 1], ring[s + 1], ring[s]);
        previous = std::move(ring);
    }
}

float Angle(int step, int steps) { return PI * static_cast<float>(step) / static_cast<float>(steps); }

std::shared_ptr<const Mesh> MakeSphere(int segments, int rings, std::vector<Mesh::Detail> details = {}) {
    Builder b;
    std::vector<std::pair<float, float>> thetas;
    for (int r = 0; r <= rings; ++r) thetas.emplace_back(Angle(r, rings), 0.0f);
    AddRoundRings(b, thetas, segments);
    return b.Make("sphere", std::move(details));
}

std::shared_ptr<const Mesh> MakeCapsule(int segments, int rings, std::vector<Mesh::Detail> details = {}) {
    Builder b;
    std::vector<std::pair<float, float>> thetas;
    for (int r = 0; r <= rings / 2; ++r) thetas.emplace_back(Angle(r, rings), 0.5f);
    for (int r = rings / 2; r <= rings; ++r) thetas.emplace_back(Angle(r, rings), -0.5f);
    AddRoundRings(b, thetas, segments);
    return b.Make("capsule", std::move(details));
}

std::shared_ptr<const Mesh> MakeCylinder(int segments, int /*rings*/, std::vector<Mesh::Detail> details = {}) {
    Builder b;
    for (int s = 0; s < segments; ++s) {
        const float a0 = 2 * Angle(s, segments);
        const float a1 = 2 * Angle(s + 1, segments);
        const Vec3 n0(std::cos(a0), 0, std::sin(a0));
        const Vec3 n1(std::cos(a1), 0, std::sin(a1));
        b.Quad(b.Vertex(n0 * 0.5f + Vec3(0, -1, 0), n0), b.Vertex(n1 * 0.5f + Vec3(0, -1, 0), n1),
               b.Vertex(n1 * 0.5f + Vec3(0, 1, 0), n1), b.Vertex(n0 * 0.5f + Vec3(0, 1, 0), n0));
        for (float y : {-1.0f, 1.0f}) {
            const Vec3 up(0, y, 0);
            b.Triangle(b.Vertex(up, up), b.Vertex(n0 * 0.5f + up, up), b.Vertex(n1 * 0.5f + up, up));
        }
    }
    return b.Make("cylinder", std::move(details));
}

// Signed distances to the true round shapes: negative inside.
float SphereDistance(Vec3 p) { return glm::length(p) - 0.5f; }
float CapsuleDistance(Vec3 p) { return glm::length(p - Vec3(0, std::clamp(p.y, -0.5f, 0.5f), 0)) - 0.5f; }
float CylinderDistance(Vec3 p) { return std::max(glm::length(Vec2(p.x, p.z)) - 0.5f, std::abs(p.y) - 1.0f); }

// The points of the round shapes' cores, from which their surfaces lie half a unit out.
Vec3 SphereCore(Vec3) { return Vec3(0); }
Vec3 CapsuleCore(Vec3 p) { return Vec3(0, std::clamp(p.y, -0.5f, 0.5f), 0); }
Vec3 CylinderCore(Vec3 p) { return Vec3(0, p.y, 0); }

struct RoundShape {
    float (*distance)(Vec3);
    Vec3 (*core)(Vec3);
};

// How far a mesh's faces stray from the true shape at most (inside or out), found on a grid
// over each face.
float LargestStray(const Mesh& mesh, float (*distance)(Vec3)) {
    constexpr int STEPS = 16;
    float deepest = 0;
    const auto& p = mesh.Positions();
    const auto& i = mesh.Indices();
    for (std::size_t k = 0; k + 2 < i.size(); k += 3) {
        const Vec3 a = p[i[k]], ab = p[i[k + 1]] - a, ac = p[i[k + 2]] - a;
        for (int u = 0; u <= STEPS; ++u)
            for (int v = 0; u + v <= STEPS; ++v) {
                const Vec3 q = a + ab * (static_cast<float>(u) / STEPS) + ac * (static_cast<float>(v) / STEPS);
                deepest = std::max(deepest, std::abs(distance(q)));
            }
    }
    return deepest;
}

// A coarser version's corners lie on the true shape and its faces inside, up to `deepest`
// in; pushed out from the core so that corners stand out as far as the deepest face lies in,
// its outline strays half as far and the version stands in twice as long.
std::shared_ptr<const Mesh> Straddling(const Mesh& coarse, RoundShape shape, float deepest) {
    const float radius = 0.5f;
    const float widen = 2 * radius / (2 * radius - deepest);
    std::vector<Vec3> positions = coarse.Positions();
    for (Vec3& p : positions) p = shape.core(p) + (p - shape.core(p)) * widen;
    return std::make_shared<const Mesh>(coarse.Name(), std::move(positions), coarse.Normals(), coarse.Indices());
}

// A geodesic sphere of diameter 1: each face of a regular solid (20 for the icosahedron, else
// 8 for the octahedron) cut into frequency² triangles, their corners pushed out onto the
// sphere. Its triangles are all about the same size, so for the same largest stray from the
// true sphere it needs far fewer of them than a sphere in rings, whose triangles crowd at the
// poles.
std::shared_ptr<const Mesh> MakeGeodesicSphere(int faces, int frequency) {
    std::vector<Vec3> corners;
    float edgeLength = std::sqrt(2.0f);
    if (faces == 20) {
        const float g = (1 + std::sqrt(5.0f)) / 2;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-g, g}) corners.insert(corners.end(), {{0, a, b}, {a, b, 0}, {b, 0, a}});
        edgeLength = 2;
    } else {
        for (const Vec3& axis : AXES) corners.insert(corners.end(), {axis, -axis});
    }
    Builder b;
    std::map<std::array<long, 3>, std::uint32_t> shared;  // corners of neighbouring triangles
    auto vertex = [&](Vec3 p) {
        const Vec3 n = glm::normalize(p);
        const std::array<long, 3> key{std::lround(n.x * 1e5f), std::lround(n.y * 1e5f), std::lround(n.z * 1e5f)};
        const auto [at, added] = shared.try_emplace(key, 0);
        if (added) at->second = b.Vertex(n * 0.5f, n);
        return at->second;
    };
    // The solid's faces: the threes of corners that are all an edge apart.
    const auto edge = [&](std::size_t i, std::size_t j) {
        return std::abs(glm::length(corners[i] - corners[j]) - edgeLength) < 1e-3f;
    };
    for (std::size_t i = 0; i < corners.size(); ++i)
        for (std::size_t j = i + 1; j < corners.size(); ++j)
            for (std::size_t k = j + 1; k < corners.size(); ++k) {
                if (!edge(i, j) || !edge(j, k) || !edge(i, k)) continue;
                const Vec3 a = corners[i], ab = (corners[j] - a) / float(frequency), ac = (corners[k] - a) / float(frequency);
                const auto at = [&](int u, int v) { return vertex(a + ab * float(u) + ac * float(v)); };
                for (int u = 0; u < frequency; ++u)
                    for (int v = 0; u + v < frequency; ++v) {
                        b.Triangle(at(u, v), at(u + 1, v), at(u, v + 1));
                        if (u + v + 1 < frequency) b.Triangle(at(u + 1, v), at(u + 1, v + 1), at(u, v + 1));
                    }
            }
    return b.Make("sphere");
}

// A round primitive in full with its coarser versions. A version straying from the true
// shape by some depth shows an outline that far off; seen at the full mesh's bounding radius
// on screen, that must stay within the allowed outline error. Of the candidates (the shape in
// fewer segments and rings, and any `extra` ones, all with their corners on the true shape)
// only those stay that stand in longer than every candidate with fewer triangles.
using MakeRound = std::shared_ptr<const Mesh> (*)(int, int, std::vector<Mesh::Detail>);
std::shared_ptr<const Mesh> WithDetails(MakeRound make, RoundShape shape,
                                        std::vector<std::shared_ptr<const Mesh>> extra = {}) {
    const auto full = make(SEGMENTS, RINGS, {});
    const float boundingRadius = full->BoundingRadius();
    std::vector<std::shared_ptr<const Mesh>> inscribed = std::move(extra);
    for (const auto& [segments, rings] : COARSER) inscribed.push_back(make(segments, rings, {}));
    std::vector<Mesh::Detail> candidates;
    for (const auto& mesh : inscribed) {
        if (mesh->Indices().size() >= full->Indices().size()) continue;
        auto coarse = Straddling(*mesh, shape, LargestStray(*mesh, shape.distance));
        const float stray = LargestStray(*coarse, shape.distance) / boundingRadius;
        candidates.push_back({std::move(coarse), MAX_OUTLINE_ERROR_PIXELS / stray});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Mesh::Detail& a, const Mesh::Detail& b) {
        return a.mesh->Indices().size() < b.mesh->Indices().size();
    });
    std::vector<Mesh::Detail> details;  // coarsest first here
    for (Mesh::Detail& candidate : candidates)
        if (details.empty() || candidate.maxPixels > details.back().maxPixels) details.push_back(std::move(candidate));
    std::reverse(details.begin(), details.end());
    return make(SEGMENTS, RINGS, std::move(details));
}

std::shared_ptr<const Mesh> MakePlane() {
    Builder b;
    const Vec3 up(0, 1, 0);
    b.Quad(b.Vertex({-5, 0, -5}, up), b.Vertex({5, 0, -5}, up), b.Vertex({5, 0, 5}, up), b.Vertex({-5, 0, 5}, up));
    return b.Make("plane");
}

std::shared_ptr<const Mesh> MakeQuad() {
    Builder b;
    const Vec3 back(0, 0, -1);
    b.Quad(b.Vertex({-0.5f, -0.5f, 0}, back), b.Vertex({0.5f, -0.5f, 0}, back), b.Vertex({0.5f, 0.5f, 0}, back),
           b.Vertex({-0.5f, 0.5f, 0}, back));
    return b.Make("quad");
}

void HashInto(std::size_t& h, const void* data, std::size_t bytes) {
    const std::string_view view(static_cast<const char*>(data), bytes);
    h ^= std::hash<std::string_view>{}(view) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

const std::vector<std::string>& Mesh::PrimitiveNames() {
    static const std::vector<std::string> names{"box", "sphere", "cylinder", "capsule", "plane", "quad"};
    return names;
}

std::shared_ptr<const Mesh> Mesh::Primitive(std::string_view name) {
    // Built once on first use and shared by every renderer: they never change.
    static const std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> primitives{
        {"box", MakeBox()},
        {"sphere", WithDetails(MakeSphere, {SphereDistance, SphereCore},
                               {MakeGeodesicSphere(20, 1), MakeGeodesicSphere(20, 2), MakeGeodesicSphere(20, 3),
                                MakeGeodesicSphere(20, 4), MakeGeodesicSphere(20, 5), MakeGeodesicSphere(8, 2),
                                MakeGeodesicSphere(8, 3), MakeGeodesicSphere(8, 4)})},
        {"cylinder", WithDetails(MakeCylinder, {CylinderDistance, CylinderCore})},
        {"capsule", WithDetails(MakeCapsule, {CapsuleDistance, CapsuleCore})},
        {"plane", MakePlane()},
        {"quad", MakeQuad()}};
    auto it = primitives.find(name);
    return it == primitives.end() ? nullptr : it->second;
}

Mesh::Mesh(std::string meshName, std::vector<Vec3> p, std::vector<Vec3> n, std::vector<std::uint32_t> i,
           std::vector<Detail> d, Cards c)
    : name(std::move(meshName)), positions(std::move(p)), normals(std::move(n)), indices(std::move(i)),
      details(std::move(d)), cards(std::move(c)) {
    if (!positions.empty()) {
        Vec3 lo = positions.front(), hi = positions.front();
        for (const Vec3& v : positions) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        boundsCenter = (lo + hi) * 0.5f;
        for (const Vec3& v : positions) boundingRadius = std::max(boundingRadius, glm::length(v - boundsCenter));
    }
    HashInto(hash, positions.data(), positions.size() * sizeof(Vec3));
    HashInto(hash, normals.data(), normals.size() * sizeof(Vec3));
    HashInto(hash, indices.data(), indices.size() * sizeof(std::uint32_t));
}

const std::shared_ptr<const Mesh>& Mesh::ForScreenRadius(const std::shared_ptr<const Mesh>& mesh, float pixels) {
    const std::shared_ptr<const Mesh>* chosen = &mesh;
    for (const Detail& detail : mesh->details)
        if (pixels <= detail.maxPixels) chosen = &detail.mesh;
    return *chosen;
}

bool Mesh::SameGeometry(const Mesh& other) const {
    return hash == other.hash && positions == other.positions && normals == other.normals && indices == other.indices;
}

std::shared_ptr<const Mesh> Mesh::FromLists(std::string meshName, const std::vector<Vec3>& vertices,
                                            const std::vector<float>& triangles, const std::vector<Vec3>& normals,
                                            const std::string& where) {
    auto fail = [&](const std::string& problem) -> void { throw ContentError(where + ": " + problem); };
    if (vertices.size() < 3) fail("a mesh needs at least 3 vertices, found " + std::to_string(vertices.size()));
    if (triangles.empty() || triangles.size() % 3 != 0)
        fail("\"triangles\" must hold 3 vertex indices per triangle, found " + std::to_string(triangles.size()) +
             " indices");
    if (!normals.empty() && normals.size() != vertices.size())
        fail("\"normals\" must hold one normal per vertex (" + std::to_string(vertices.size()) + "), found " +
             std::to_string(normals.size()));
    for (std::size_t v = 0; v < vertices.size(); ++v)
        if (!Finite(vertices[v])) fail("vertex " + std::to_string(v) + " is not a finite number");
    std::vector<std::uint32_t> indices;
    indices.reserve(triangles.size());
    for (std::size_t k = 0; k < triangles.size(); ++k) {
        const float t = triangles[k];
        if (!(t >= 0) || std::floor(t) != t || t >= static_cast<float>(vertices.size()))
            fail("triangle index " + std::to_string(k) + " (" + std::to_string(t) +
                 ") is not a vertex number from 0 to " + std::to_string(vertices.size() - 1));
        indices.push_back(static_cast<std::uint32_t>(t));
    }
    if (!normals.empty()) {
        std::vector<Vec3> n;
        for (std::size_t v = 0; v < normals.size(); ++v) {
            if (!Finite(normals[v]) || glm::length(normals[v]) < 1e-6f)
                fail("normal " + std::to_string(v) + " is not a usable direction");
            n.push_back(glm::normalize(normals[v]));
        }
        return std::make_shared<const Mesh>(std::move(meshName), vertices, std::move(n), std::move(indices));
    }
    // Flat shading: each triangle gets vertices of its own with the face normal.
    std::vector<Vec3> p, n;
    std::vector<std::uint32_t> flat;
    for (std::size_t k = 0; k < indices.size(); k += 3) {
        const Vec3 a = vertices[indices[k]], b = vertices[indices[k + 1]], c = vertices[indices[k + 2]];
        Vec3 face = glm::cross(b - a, c - a);
        face = glm::length(face) > 1e-12f ? glm::normalize(face) : Vec3(0, 1, 0);
        for (Vec3 v : {a, b, c}) {
            flat.push_back(static_cast<std::uint32_t>(p.size()));
            p.push_back(v);
            n.push_back(face);
        }
    }
    return std::make_shared<const Mesh>(std::move(meshName), std::move(p), std::move(n), std::move(flat));
}

std::shared_ptr<const Mesh> Mesh::Parse(std::string meshName, const std::string& text, const std::string& file) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large for a double
        throw ContentError(file + ": not valid JSON: " + e.what());
    }
    if (!document.is_object()) throw ContentError(file + ": a mesh file must hold an object");
    const Fields fields(document, file);
    if (!fields.Has("vertices")) fields.Fail("vertices", "missing");
    if (!fields.Has("triangles")) fields.Fail("triangles", "missing");
    return FromLists(std::move(meshName), fields.Vector3List("vertices"), fields.FloatList("triangles"),
                     fields.Vector3List("normals"), file);
}

}  // namespace eng
