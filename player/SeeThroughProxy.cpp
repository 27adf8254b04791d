#include "player/SeeThroughProxy.h"

#include "platform/content/Fields.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "player/CameraMgr.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether the segment a-b crosses the box [lo, hi] (slab by slab).
bool SegmentCrossesBox(eng::Vec3 a, eng::Vec3 b, eng::Vec3 lo, eng::Vec3 hi) {
    float enter = 0.0f, leave = 1.0f;
    const eng::Vec3 d = b - a;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (a[axis] < lo[axis] || a[axis] > hi[axis]) return false;
            continue;
        }
        float t0 = (lo[axis] - a[axis]) / d[axis];
        float t1 = (hi[axis] - a[axis]) / d[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

// Whether the segment a-b crosses the triangle p, q, r (either side).
bool SegmentCrossesTriangle(eng::Vec3 a, eng::Vec3 b, eng::Vec3 p, eng::Vec3 q, eng::Vec3 r) {
    const eng::Vec3 d = b - a, e1 = q - p, e2 = r - p;
    const eng::Vec3 h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    if (std::abs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    const eng::Vec3 s = a - p;
    const float u = glm::dot(s, h) * inv;
    if (u < 0 || u > 1) return false;
    const eng::Vec3 qv = glm::cross(s, e1);
    const float v = glm::dot(d, qv) * inv;
    if (v < 0 || u + v > 1) return false;
    const float t = glm::dot(e2, qv) * inv;
    return t >= 0 && t <= 1;
}

// Distance from p to the segment a-b.
float DistanceToSegment(eng::Vec3 p, eng::Vec3 a, eng::Vec3 b) {
    const eng::Vec3 d = b - a;
    const float length2 = glm::dot(d, d);
    const float t = length2 > 0 ? std::clamp(glm::dot(p - a, d) / length2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + d * t));
}

// A mesh of few triangles (a box, a roof, a sign) is tested face by face, so a gable's empty
// corners do not count; a round one by its box.
constexpr std::size_t EXACT_TRIANGLES = 64;

template <class Box>
bool SegmentCrossesMesh(eng::Vec3 a, eng::Vec3 b, const eng::Mesh& mesh, const Box& box) {
    if (!SegmentCrossesBox(a, b, box.min, box.max)) return false;
    const auto& index = mesh.Indices();
    if (index.size() / 3 > EXACT_TRIANGLES) return true;
    const auto& v = mesh.Positions();
    for (std::size_t i = 0; i + 2 < index.size(); i += 3)
        if (SegmentCrossesTriangle(a, b, v[index[i]], v[index[i + 1]], v[index[i + 2]])) return true;
    return false;
}

}  // namespace

void SeeThroughProxy::LoadFields(const eng::Fields& fields) {
    reach = fields.Float("reach", reach);
    if (reach <= 0) fields.Fail("reach", "must be above 0");
}

void SeeThroughProxy::OnEnable() { CameraMgr::Instance().AddSeeThrough(RefAs<SeeThroughProxy>()); }

void SeeThroughProxy::OnDisable() {
    // Shown again later, it starts solid.
    alpha = 1.0f;
    Apply();
}

const SeeThroughProxy::Box& SeeThroughProxy::LocalBox(const eng::Mesh& mesh) {
    const auto found = boxes.find(&mesh);
    if (found != boxes.end()) return found->second;
    Box box;
    if (!mesh.Positions().empty()) {
        box.min = box.max = mesh.Positions().front();
        for (const eng::Vec3& p : mesh.Positions()) {
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    }
    return boxes.emplace(&mesh, box).first->second;
}

bool SeeThroughProxy::Hides(const std::vector<std::pair<eng::Vec3, eng::Vec3>>& sights) {
    if (sights.empty()) return false;
    // The lines all leave the camera and end within a couple of units of each other: one
    // test against the first, widened by that, turns away most of the world at once.
    if (DistanceToSegment(GameObject().Position(), sights.front().first, sights.front().second) > reach + SIGHTS_SPREAD)
        return false;
    for (const eng::MeshRenderer* renderer : GameObject().GetComponentsInChildren<eng::MeshRenderer>()) {
        if (!renderer->Enabled() || !renderer->GetMesh()) continue;
        const eng::Mesh& mesh = *renderer->GetMesh();
        const eng::Mat4& toWorld = renderer->GameObject().LocalToWorld();
        // First the mesh's bounding sphere, then its own box and faces for the lines that pass it.
        const eng::Vec3 centre(toWorld * eng::Vec4(mesh.BoundsCenter(), 1));
        const float radius = mesh.BoundingRadius() * std::max({glm::length(eng::Vec3(toWorld[0])), glm::length(eng::Vec3(toWorld[1])),
                                                               glm::length(eng::Vec3(toWorld[2]))});
        if (std::none_of(sights.begin(), sights.end(),
                         [&](const auto& sight) { return DistanceToSegment(centre, sight.first, sight.second) <= radius; }))
            continue;
        const Box& box = LocalBox(mesh);
        const eng::Mat4 toLocal = glm::inverse(toWorld);
        for (const auto& [from, to] : sights) {
            const eng::Vec3 a(toLocal * eng::Vec4(from, 1)), b(toLocal * eng::Vec4(to, 1));
            if (SegmentCrossesMesh(a, b, mesh, box)) return true;
        }
    }
    return false;
}

void SeeThroughProxy::Fade(bool hiding, float dt) {
    const float target = hiding ? SEE_THROUGH_ALPHA : 1.0f;
    if (alpha == target) return;
    const float step = (1.0f - SEE_THROUGH_ALPHA) * (dt / FADE_SECONDS);
    alpha = alpha < target ? std::min(target, alpha + step) : std::max(target, alpha - step);
    Apply();
}

void SeeThroughProxy::Apply() {
    for (eng::MeshRenderer* renderer : GameObject().GetComponentsInChildren<eng::MeshRenderer>(true)) {
        auto authored = authoredAlpha.find(renderer);
        if (authored == authoredAlpha.end()) {
            if (alpha >= 1.0f) continue;  // never faded: nothing to put back
            authored = authoredAlpha.emplace(renderer, renderer->Color().w).first;
        }
        eng::Vec4 color = renderer->Color();
        color.w = authored->second * alpha;
        renderer->SetColor(color);
    }
    if (alpha >= 1.0f) authoredAlpha.clear();
}
