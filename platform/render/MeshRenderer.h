#pragma once
// Draws a mesh at its object's placement with a material. Template fields:
//   "mesh": a primitive ("box", "sphere", "cylinder", "capsule", "plane", "quad") or a mesh
//           file ("Mesh/Pier", or just "Pier", is content/Mesh/Pier.json); default "box";
//   or "vertices": [[x, y, z], ...] with "triangles": [i, ...] (and optional "normals");
//   "color", "transparent", "unlit", "doubleSided" (see Material).
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>

namespace eng {

class MeshRenderer : public Component {
public:
    MeshRenderer();

    const std::shared_ptr<const Mesh>& GetMesh() const { return mesh; }
    // False (with an error line, keeping the old mesh) when the name cannot be loaded.
    bool SetMesh(std::string_view name);
    void SetMesh(std::shared_ptr<const Mesh> value);

    const Material& GetMaterial() const { return material; }
    void SetMaterial(const Material& value) { material = value; }
    Vec4 Color() const { return material.color; }
    void SetColor(Vec4 color) { material.color = color; }

    void LoadFields(const Fields& fields) override;

private:
    std::shared_ptr<const Mesh> mesh;
    Material material;
};

}  // namespace eng
