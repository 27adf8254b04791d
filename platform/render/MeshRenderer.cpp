/*
 * Gives a component its mesh and material, starting from the box. With an engine, named and inline
 * meshes go through its MeshLibrary, so equal geometry becomes one object and the Renderer, which
 * batches by pointer, can draw it together. Without one, nothing is cached.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/base/Log.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/render/MeshLibrary.h"
#include "platform/scene/Engine.h"

namespace eng {

namespace {

std::shared_ptr<const Mesh> LoadNamed(std::string_view name) {
    if (Engine::Exists()) return Engine::Get().Service<MeshLibrary>().Load(name);
    return MeshLibrary::LoadUncached(name);
}

}  // namespace

MeshRenderer::MeshRenderer() : mesh(Mesh::Primitive("box")) {}

bool MeshRenderer::SetMesh(std::string_view name) {
    try {
        mesh = LoadNamed(name);
        return true;
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return false;
    }
}

// Stored as given, without Intern: equal meshes passed as separate objects are batched separately.
// With null the Renderer skips this component.
void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> value) { mesh = std::move(value); }

void MeshRenderer::LoadFields(const Fields& fields) {
    const bool inlineMesh = fields.Has("vertices") || fields.Has("triangles");
    if (inlineMesh && fields.Has("mesh")) fields.Fail("mesh", "give either \"mesh\" or \"vertices\" and \"triangles\"");
    std::shared_ptr<const Mesh> loaded;
    if (inlineMesh) {
        if (!fields.Has("vertices")) fields.Fail("vertices", "missing beside \"triangles\"");
        if (!fields.Has("triangles")) fields.Fail("triangles", "missing beside \"vertices\"");
        loaded = Mesh::FromLists("inline", fields.Vector3List("vertices"), fields.FloatList("triangles"),
                                 fields.Vector3List("normals"), fields.Where());
        if (Engine::Exists()) loaded = Engine::Get().Service<MeshLibrary>().Intern(std::move(loaded));
    } else if (fields.Has("mesh")) {
        const std::string name = fields.String("mesh");
        try {
            loaded = LoadNamed(name);
        } catch (const ContentError& e) {
            fields.Fail("mesh", e.what());
        }
    }
    // Both members change only after everything has been read, so a throw up to here leaves the
    // component as it was. With no mesh fields, the current mesh stays.
    const Material read = Material::Read(fields, material);
    if (loaded) mesh = std::move(loaded);
    material = read;
}

}  // namespace eng
