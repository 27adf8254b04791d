#pragma once
// A component that hears the animation events of the animator on its own object: the clip
// names the operation ("ScatterFodder") and the receiver carries it out.
#include <string_view>

namespace eng {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view name) = 0;
};

}  // namespace eng
