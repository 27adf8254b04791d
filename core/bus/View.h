#pragma once
// Common base of the plain views the bus carries (fishponds, boxes, pellets). Owners hold
// them in shared_ptr; messages hold them weakly.
#include <memory>

class View : public std::enable_shared_from_this<View> {
public:
    virtual ~View() = default;
};
