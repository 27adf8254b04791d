#pragma once
#include "platform/scene/SceneObject.h"

#include <string_view>

// A descendant by name: a direct child (or a "a/b" path) first, then each child's subtree
// in index order.
class FindChild {
public:
    static eng::SceneObject* FindChildByRecursion(eng::SceneObject* parent, std::string_view childName);
};
