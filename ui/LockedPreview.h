#pragma once
// A faint look of what a locked plot will become (a pond's water and edging over its dug
// pit), shown while none of the ponds that will stand there is on the farm, and hidden as
// soon as one is: the pond's own water and edging take over. Authored on the land under the
// farm with the names of those ponds ("ponds": the small ponds of the plot and the big ones
// they merge into); the ponds are found among the level's once they exist.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

#include <string>
#include <vector>

class LockedPreview : public eng::Component {
public:
    std::vector<std::string> ponds;

    // "ponds".
    void LoadFields(const eng::Fields& fields) override;
    bool Shown() const { return shown; }

protected:
    void Update() override;

private:
    void Show(bool on);

    static constexpr unsigned LOOK_EVERY = 6;  // frames between two looks at the ponds

    std::vector<eng::ObjectRef> found;
    bool shown = true;
    unsigned frames = 0;
};
