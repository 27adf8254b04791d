#pragma once
// Sits on the character's animator object and carries out the feed clip's event: each
// throw of fodder feeds the fishpond the character works at.
#include "platform/animation/AnimationEventReceiver.h"
#include "platform/scene/Component.h"

#include <string_view>

class AnimCallBack : public eng::Component, public eng::AnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view name) override;
    // Sends ScatterFodder [the pond's level] then FeedFish [the pond], when a pond is in reach.
    void ScatterFodder();
};
