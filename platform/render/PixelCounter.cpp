/*
 * Walks the counted object's tree for mesh renderers that can draw, and turns two occlusion query
 * results into the counts Last() returns.
 */
#include "platform/render/PixelCounter.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneObject.h"

namespace eng {

namespace {

void Collect(const SceneObject& object, const std::vector<ObjectRef>& excluded, std::unordered_set<const MeshRenderer*>& out) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    // Returning here, before the children are walked, leaves out the excluded part's whole
    // subtree.
    for (const ObjectRef& part : excluded)
        if (part.Get() == &object) return;
    for (const auto& c : object.Components())
        if (const auto* mesh = dynamic_cast<const MeshRenderer*>(c.get()); mesh && mesh->Enabled() && !mesh->IsDestroyed())
            out.insert(mesh);
    for (const auto& child : object.Children()) Collect(*child, excluded, out);
}

}  // namespace

PixelCounter::~PixelCounter() = default;

bool PixelCounter::BeginFrame(std::uint64_t frame) {
    // Read before this frame begins the same queries again, which would discard their results.
    if (pending) {
        GLuint covered = 0, visible = 0;
        glGetQueryObjectuiv(queries[0], GL_QUERY_RESULT, &covered);
        glGetQueryObjectuiv(queries[1], GL_QUERY_RESULT, &visible);
        last = Counts{static_cast<long>(visible), static_cast<long>(covered), pendingFrame};
        pending = false;
    }
    members.clear();
    draws.clear();
    const SceneObject* object = target.Get();
    if (!object) return false;
    if (!queries[0]) glGenQueries(2, queries);
    Collect(*object, excluded, members);
    pendingFrame = frame;
    // On false the renderer skips both measuring passes, so the zeros are stored here; otherwise
    // Last() would keep an older frame's counts.
    if (members.empty()) last = Counts{0, 0, frame};  // nothing of it is drawn
    return !members.empty();
}

void PixelCounter::Release() {
    if (queries[0]) glDeleteQueries(2, queries);
    // Zeroed names make a second call harmless and let BeginFrame generate new queries.
    queries[0] = queries[1] = 0;
    pending = false;
    members.clear();
    draws.clear();
}

}  // namespace eng
