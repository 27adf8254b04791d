/*
 * Uploads a mesh's vertices and indices when it is first drawn, then draws many placements of it
 * with one instanced call. Draw gets the entry from Prepare and refills its instance buffer with
 * the caller's placements. Entries are keyed by mesh address but hold only a weak reference, so
 * the cache keeps no mesh alive; Prune frees the buffers of those that are gone.
 */
#include "platform/render/GpuMeshCache.h"

#include <cstddef>

namespace eng {

GpuMeshCache::~GpuMeshCache() { Release(); }

void GpuMeshCache::Free(Entry& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    // glDeleteBuffers ignores zeros, so an entry without buffers can be passed as well.
    GLuint buffers[3] = {e.vertices, e.indices, e.instances};
    glDeleteBuffers(3, buffers);
    // This also zeroes instanceCapacity, so the next Draw allocates storage for the new instance
    // buffer.
    e = Entry{};
}

void GpuMeshCache::Release() {
    for (auto& [mesh, entry] : entries) Free(entry);
    entries.clear();
}

void GpuMeshCache::Prune() {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->second.mesh.expired()) {
            Free(it->second);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

GpuMeshCache::Entry& GpuMeshCache::Prepare(const std::shared_ptr<const Mesh>& mesh) {
    Entry& e = entries[mesh.get()];
    // The same address can come back for a new mesh once the old one is gone.
    if (e.vao && e.mesh.lock() == mesh) return e;
    if (e.vao) Free(e);
    e.mesh = mesh;

    std::vector<float> interleaved;
    // Six floats per vertex, position then normal: 24 bytes, with the normal starting at byte 12.
    // The loop reads one normal for each position.
    interleaved.reserve(mesh->Positions().size() * 6);
    for (std::size_t i = 0; i < mesh->Positions().size(); ++i) {
        const Vec3 p = mesh->Positions()[i];
        const Vec3 n = mesh->Normals()[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    glGenVertexArrays(1, &e.vao);
    glBindVertexArray(e.vao);
    glGenBuffers(1, &e.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, e.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    glGenBuffers(1, &e.indices);
    // The vertex array records this binding, so Draw gets the indices by binding the vertex array
    // alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->Indices().size() * sizeof(std::uint32_t)),
                 mesh->Indices().data(), GL_STATIC_DRAW);
    e.indexCount = static_cast<GLsizei>(mesh->Indices().size());

    // Per-instance attributes: model matrix (2..5), normal matrix (6..8), colour (9), unlit (10).
    glGenBuffers(1, &e.instances);
    glBindBuffer(GL_ARRAY_BUFFER, e.instances);
    const GLsizei stride = sizeof(MeshInstance);
    // A 4 x 4 matrix takes four attribute locations, one per four floats: c = 2 is location 4, 32
    // bytes into the matrix. Divisor 1 advances the attribute once per instance instead of once
    // per vertex.
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(2 + c);
        glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshInstance, modelViewProjection) + c * 4 * sizeof(float)));
        glVertexAttribDivisor(2 + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
        glEnableVertexAttribArray(6 + c);
        glVertexAttribPointer(6 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshInstance, normal) + c * 3 * sizeof(float)));
        glVertexAttribDivisor(6 + c, 1);
    }
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshInstance, color)));
    glVertexAttribDivisor(9, 1);
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshInstance, unlit)));
    glVertexAttribDivisor(10, 1);
    glBindVertexArray(0);
    return e;
}

void GpuMeshCache::Draw(const std::shared_ptr<const Mesh>& mesh, const MeshInstance* instances, std::size_t count) {
    if (!mesh || count == 0 || mesh->Indices().empty()) return;
    Entry& e = Prepare(mesh);
    glBindVertexArray(e.vao);
    // The vertex array does not record the GL_ARRAY_BUFFER binding itself, so the buffer must be
    // bound again before it is filled.
    glBindBuffer(GL_ARRAY_BUFFER, e.instances);
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(MeshInstance));
    // Capacity counts instances and does not shrink while the entry lives: after a draw of 10, a
    // draw of 4 reallocates room for 10 and fills the first 4.
    if (count > e.instanceCapacity) {
        glBufferData(GL_ARRAY_BUFFER, bytes, instances, GL_STREAM_DRAW);
        e.instanceCapacity = count;
    } else {
        // Orphan the old storage so the driver need not wait for the previous draw.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(e.instanceCapacity * sizeof(MeshInstance)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances);
    }
    glDrawElementsInstanced(GL_TRIANGLES, e.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

}  // namespace eng
