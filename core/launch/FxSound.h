#pragma once
// Plays one of SoundMgr's effects whenever its object is shown: on an effect template, the
// effect is heard each time it plays (a pooled effect is shown again for every play).
#include "platform/scene/Component.h"

#include <string>

class FxSound : public eng::Component {
public:
    std::string sound;  // the effect's name, e.g. "merge"

    // "sound".
    void LoadFields(const eng::Fields& fields) override;

protected:
    void OnEnable() override;
};
