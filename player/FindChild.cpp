/*
 * Searches a scene subtree depth first and returns the first match, or nullptr for a null parent
 * or no match.
 */
#include "player/FindChild.h"

eng::SceneObject* FindChild::FindChildByRecursion(eng::SceneObject* parent, std::string_view childName) {
    if (!parent) return nullptr;
    if (eng::SceneObject* direct = parent->Find(childName)) return direct;
    for (const auto& child : parent->Children())
        if (eng::SceneObject* found = FindChildByRecursion(child.get(), childName)) return found;
    return nullptr;
}
