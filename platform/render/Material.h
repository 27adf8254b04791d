#pragma once
// How a mesh is shaded: a colour, lit by the scene's lights unless unlit; transparent
// materials (water) blend over what is behind them and are drawn after the opaque ones.
#include "platform/scene/Math.h"

namespace eng {

class Fields;

struct Material {
    Vec4 color{1};
    bool transparent = false;
    bool unlit = false;
    bool doubleSided = false;  // draw the back faces too (thin or hand-made meshes)

    // Reads "color", "transparent", "unlit", "doubleSided"; absent fields keep `defaults`.
    static Material Read(const Fields& fields, const Material& defaults);

    bool operator==(const Material&) const = default;
};

}  // namespace eng
