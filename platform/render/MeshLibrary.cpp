/*
 * Turns a mesh name into a shared mesh through two caches. Load looks the name up first; on a miss
 * LoadUncached takes a primitive or parses a JSON file, and Intern swaps the result for a known
 * mesh of equal geometry.
 */
#include "platform/render/MeshLibrary.h"

#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"

#include <fstream>
#include <sstream>

namespace eng {

std::string MeshLibrary::ResourcePathOf(std::string_view name) {
    if (Mesh::Primitive(name) || name.find('/') != std::string_view::npos) return std::string(name);
    return "Mesh/" + std::string(name);
}

std::shared_ptr<const Mesh> MeshLibrary::LoadUncached(std::string_view name) {
    if (auto primitive = Mesh::Primitive(name)) return primitive;
    const std::string path = ResourcePathOf(name);
    if (!Resources::IsSafePath(path))
        throw ContentError("mesh \"" + std::string(name) + "\" is not a plain path inside the content folder");
    const auto file = Resources::Locate(path, {".json"});
    if (!file) throw ContentError("mesh \"" + std::string(name) + "\" not found (looked for " + path + ".json)");
    std::ifstream in(*file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in.good() && !in.eof()) throw ContentError(file->string() + ": cannot be read");
    return Mesh::Parse(path, text.str(), file->string());
}

// Names are cached as spelled: "Pier" and "Mesh/Pier" get an entry each, but Intern leads both to
// one mesh. A throw leaves no entry, so the next call tries again.
std::shared_ptr<const Mesh> MeshLibrary::Load(std::string_view name) {
    if (auto it = byName.find(name); it != byName.end()) return it->second;
    auto mesh = Intern(LoadUncached(name));
    byName.emplace(std::string(name), mesh);
    return mesh;
}

std::shared_ptr<const Mesh> MeshLibrary::Intern(std::shared_ptr<const Mesh> mesh) {
    if (!mesh) return mesh;
    auto [first, last] = byGeometry.equal_range(mesh->GeometryHash());
    // Different geometry can share a hash, so SameGeometry decides. The first mesh wins and keeps
    // its own name.
    for (auto it = first; it != last; ++it)
        if (it->second == mesh || it->second->SameGeometry(*mesh)) return it->second;
    byGeometry.emplace(mesh->GeometryHash(), mesh);
    return mesh;
}

}  // namespace eng
