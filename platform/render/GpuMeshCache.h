#pragma once
// Vertex buffers of the meshes being drawn, made on first use, and instanced drawing of one
// mesh at many placements in a single call.
#include "platform/render/Mesh.h"

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

// One placement of a mesh, laid out as the mesh shader's per-instance attributes.
struct MeshInstance {
    float modelViewProjection[16];  // from the mesh's own space straight to clip space
    float normal[9];
    float color[4];
    float unlit;
};

class GpuMeshCache {
public:
    GpuMeshCache() = default;
    ~GpuMeshCache();
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;

    // One draw call of `count` instances of the mesh.
    void Draw(const std::shared_ptr<const Mesh>& mesh, const MeshInstance* instances, std::size_t count);
    // Drops buffers of meshes nobody holds any more.
    void Prune();
    void Release();
    std::size_t Size() const { return entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        GLuint vao = 0, vertices = 0, indices = 0, instances = 0;
        GLsizei indexCount = 0;
        std::size_t instanceCapacity = 0;
    };
    Entry& Prepare(const std::shared_ptr<const Mesh>& mesh);
    static void Free(Entry& entry);

    std::unordered_map<const Mesh*, Entry> entries;
};

}  // namespace eng
