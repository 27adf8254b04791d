/*
 * Holds cameras in the order they were added, and leaves out dead or inactive ones when the list
 * is read.
 */
#include "platform/render/CameraList.h"

#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace eng {

void CameraList::Add(Camera& camera) {
    // Removing first keeps one entry per camera; adding a camera again moves it to the end.
    Remove(camera);
    cameras.push_back(camera.RefAs<Camera>());
}

void CameraList::Remove(Camera& camera) {
    // Also drops references to cameras that are gone.
    std::erase_if(cameras, [&](const Ref<Camera>& r) {
        Camera* c = r.Get();
        return c == nullptr || c == &camera;
    });
}

std::vector<Camera*> CameraList::Active() const {
    std::vector<Camera*> result;
    for (const Ref<Camera>& r : cameras)
        if (Camera* c = r.Get(); c && c->IsActiveAndEnabled()) result.push_back(c);
    return result;
}

}  // namespace eng
