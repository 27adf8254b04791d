#pragma once
// The meshes of one engine by name: the primitives, and mesh files under the content root
// ("Mesh/Pier" or just "Pier" is content/Mesh/Pier.json), each read once. Meshes given inline
// in templates are shared too when their geometry is the same, so copies of one template
// batch together.
#include "platform/render/Mesh.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

class MeshLibrary {
public:
    // Throws ContentError naming the file when the mesh is missing or broken.
    std::shared_ptr<const Mesh> Load(std::string_view name);
    // The one shared mesh with this geometry.
    std::shared_ptr<const Mesh> Intern(std::shared_ptr<const Mesh> mesh);

    // Without an engine (templates checked offline) nothing is cached.
    static std::shared_ptr<const Mesh> LoadUncached(std::string_view name);
    // "box" → "box"; "Pier" → "Mesh/Pier"; "Mesh/Pier" stays.
    static std::string ResourcePathOf(std::string_view name);

private:
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> byName;
    std::unordered_multimap<std::size_t, std::shared_ptr<const Mesh>> byGeometry;
};

}  // namespace eng
