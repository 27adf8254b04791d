#pragma once
// An audio player on a scene object: a clip file, looping and volume. The game keeps its
// players silent (nothing asks them to play), so no mixer is opened; Play records the request.
#include "platform/scene/Component.h"

#include <string>

namespace eng {

class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    float volume = 1.0f;

    void Play() { playing = !clip.empty(); }
    void Stop() { playing = false; }
    bool IsPlaying() const { return playing; }

private:
    bool playing = false;
};

}  // namespace eng
