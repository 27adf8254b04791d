#pragma once
// Makes "Camera", "MeshRenderer", "Light" and "Text3D" known to templates.
namespace eng {

void RegisterRenderComponents();

}  // namespace eng
