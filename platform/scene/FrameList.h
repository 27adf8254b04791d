#pragma once
// Components the frame pass may have to call, in creation order. The scene keeps one list of
// components waiting for Start and one of components that update, so a frame walks only
// those instead of every component of the scene.
//
// The list may change while it is walked (a hook enables, adds or destroys components): one
// added ahead of the walk is reached by it, one added behind it waits for the next walk, one
// removed is skipped. Removed entries leave a hole that the end of a walk closes.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class Component;

class FrameList {
public:
    // `order` is the component's creation order; adding a listed component does nothing.
    void Add(Component& component, std::uint64_t order);
    void Remove(std::uint64_t order);
    // Listed components, holes not counted.
    std::size_t Size() const { return items.size() - holes; }

    // Calls `visit` for every listed component made before `before`, oldest first; a visit
    // that returns false takes its component off the list. A walk started from inside a
    // visit does nothing.
    template <class Visit>
    void Walk(std::uint64_t before, Visit&& visit) {
        if (walking) return;
        walking = true;
        for (cursor = 0; cursor < items.size() && items[cursor].order < before; ++cursor) {
            Component* component = items[cursor].component;
            if (!component) continue;
            const bool keep = visit(*component);
            // `cursor` still names this entry: additions behind it moved it along.
            if (!keep && items[cursor].component) {
                items[cursor].component = nullptr;
                ++holes;
            }
        }
        walking = false;
        CloseHoles();
    }

private:
    struct Item {
        std::uint64_t order;
        Component* component;  // null: removed, the hole closed after the walk
    };
    std::vector<Item>::iterator Find(std::uint64_t order);
    void CloseHoles();

    std::vector<Item> items;  // by order
    std::size_t holes = 0;
    std::size_t cursor = 0;  // the entry being visited while walking
    bool walking = false;
};

}  // namespace eng
