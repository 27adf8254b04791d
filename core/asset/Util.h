#pragma once
// Small helpers on scene objects.
#include "platform/scene/SceneObject.h"

#include <string_view>

namespace eng {
class UiImage;
}

class Util {
public:
    // The object's T, adding one when it has none.
    template <class T>
    static T* AddMissingComponent(eng::SceneObject* object) {
        return object ? object->GetOrAddComponent<T>() : nullptr;
    }
    template <class T>
    static T* AddMissingComponent(eng::Component* component) {
        return component ? AddMissingComponent<T>(&component->GameObject()) : nullptr;
    }
    // The T of the descendant at `path` ("Root/win", each step a direct child), or nullptr.
    template <class T>
    static T* GetChildControl(eng::SceneObject* object, std::string_view path) {
        eng::SceneObject* child = object ? object->Find(path) : nullptr;
        return child ? child->GetComponent<T>() : nullptr;
    }
    static void SetPosY(eng::SceneObject* object, float y) {
        if (!object) return;
        eng::Vec3 p = object->LocalPosition();
        p.y = y;
        object->SetLocalPosition(p);
    }
    // Gives the image the sprite `spriteName` of the atlas (none, with an error line, when it
    // is missing); with setNativeSize the image takes the sprite's size in pixels.
    static void SetSprite(eng::UiImage* image, std::string_view spriteName, std::string_view atlasName,
                          bool setNativeSize);
};
