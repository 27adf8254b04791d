#pragma once
// The enabled cameras of one engine, in the order they were enabled, so finding the main
// camera does not walk the whole scene every time the game projects a point.
#include "platform/scene/ObjectRef.h"

#include <vector>

namespace eng {

class Camera;

class CameraList {
public:
    void Add(Camera& camera);
    void Remove(Camera& camera);
    // Cameras still alive, enabled and in an active object, in enable order.
    std::vector<Camera*> Active() const;

private:
    std::vector<Ref<Camera>> cameras;
};

}  // namespace eng
