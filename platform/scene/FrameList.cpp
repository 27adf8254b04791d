/*
 * Keeps components in a vector sorted by creation order, so entries are found by binary search.
 * Remove only blanks an entry, because erasing it would shift the others under a running walk.
 */
#include "platform/scene/FrameList.h"

#include <algorithm>

namespace eng {

std::vector<FrameList::Item>::iterator FrameList::Find(std::uint64_t order) {
    return std::lower_bound(items.begin(), items.end(), order,
                            [](const Item& item, std::uint64_t o) { return item.order < o; });
}

void FrameList::Add(Component& component, std::uint64_t order) {
    // Components mostly arrive newest last.
    if (items.empty() || items.back().order < order) {
        items.push_back({order, &component});
        return;
    }
    const auto at = Find(order);
    if (at != items.end() && at->order == order) {
        if (!at->component) {
            at->component = &component;  // back into its own hole
            --holes;
        }
        return;
    }
    const auto index = static_cast<std::size_t>(at - items.begin());
    items.insert(at, {order, &component});
    // If entry 3 is being visited and one is inserted at index 1, the visited entry moves to 4;
    // without this step the walk would visit it again.
    if (walking && index <= cursor) ++cursor;  // behind the walk: it keeps its place
}

void FrameList::Remove(std::uint64_t order) {
    const auto at = Find(order);
    if (at == items.end() || at->order != order || !at->component) return;
    at->component = nullptr;
    ++holes;
}

void FrameList::CloseHoles() {
    if (holes == 0) return;
    std::erase_if(items, [](const Item& item) { return item.component == nullptr; });
    holes = 0;
}

}  // namespace eng
