#pragma once
// Counts how much of one object the frame shows: the pixels (samples, when multisampling) of
// its meshes that pass the depth test among everything else drawn, beside the pixels they
// cover with nothing else in the way. The renderer draws the object's meshes once more before
// the opaque pass (depth only, so the picture stays the same) and once after it, each inside
// an occlusion query. The counts of a frame are read when the next counted frame begins, so
// the driver is never made to wait in the middle of one.
#include "platform/render/GpuMeshCache.h"
#include "platform/scene/ObjectRef.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace eng {

class MeshRenderer;

class PixelCounter {
public:
    struct Counts {
        long visible = 0;  // passed the depth test in the finished frame
        long covered = 0;  // what the object alone covers on screen
        std::uint64_t frame = 0;  // the renderer's frame they were counted in
        // The share of the object that shows: 0 when it is not on screen at all.
        double Fraction() const { return covered > 0 ? std::min(1.0, double(visible) / double(covered)) : 0.0; }
    };
    // One mesh as the frame draws it.
    struct Draw {
        std::shared_ptr<const Mesh> mesh;
        bool doubleSided = false;
        MeshInstance instance{};
    };

    PixelCounter() = default;
    ~PixelCounter();
    PixelCounter(const PixelCounter&) = delete;
    PixelCounter& operator=(const PixelCounter&) = delete;

    // The object to count, and the parts below it that do not count as it (what it carries).
    void SetTarget(ObjectRef object, std::vector<ObjectRef> without = {}) {
        target = std::move(object);
        excluded = std::move(without);
    }
    const ObjectRef& Target() const { return target; }
    std::optional<Counts> Last() const { return last; }

    // At the start of a frame: takes in the counts of the last counted frame and gathers the
    // mesh renderers of the target, so the frame can tell its meshes. False when there is
    // nothing to count.
    bool BeginFrame(std::uint64_t frame);
    bool Holds(const MeshRenderer* renderer) const { return members.contains(renderer); }
    void Add(Draw draw) { draws.push_back(std::move(draw)); }
    // Draws the gathered meshes with `draw` inside the query of what they cover; call with the
    // depth buffer cleared, before anything else is drawn. Leaves their depth in the buffer.
    template <class DrawFn>
    void CountCovered(DrawFn&& draw) {
        Measure(queries[0], true, draw);
    }
    // The same inside the query of what shows; call once the opaque meshes are drawn.
    template <class DrawFn>
    void CountVisible(DrawFn&& draw) {
        Measure(queries[1], false, draw);
        pending = !draws.empty();
        if (!pending) last = Counts{0, 0, pendingFrame};  // none of its meshes is in view
        draws.clear();
    }
    // Frees the queries; call while the GL context is current.
    void Release();

private:
    template <class DrawFn>
    void Measure(GLuint query, bool fillDepth, DrawFn& draw) {
        if (draws.empty()) return;
        GLboolean colour[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, colour);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        if (fillDepth) {
            // The nearest surface of the object first, then the query counts each pixel once.
            glDepthMask(GL_TRUE);
            for (const Draw& d : draws) draw(d);
        }
        glDepthMask(GL_FALSE);
        glBeginQuery(GL_SAMPLES_PASSED, query);
        for (const Draw& d : draws) draw(d);
        glEndQuery(GL_SAMPLES_PASSED);
        glDepthMask(GL_TRUE);
        glColorMask(colour[0], colour[1], colour[2], colour[3]);
    }

    ObjectRef target;
    std::vector<ObjectRef> excluded;
    std::unordered_set<const MeshRenderer*> members;
    std::vector<Draw> draws;
    GLuint queries[2] = {0, 0};
    bool pending = false;  // the queries hold a frame's counts not read yet
    std::uint64_t pendingFrame = 0;
    std::optional<Counts> last;
};

}  // namespace eng
