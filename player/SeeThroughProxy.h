#pragma once
// Something in the world that turns see-through while it stands between the camera and the
// farmer, and solid again once it no longer hides him: put on the tall things (the shop's
// roof, lamps, palms, badges, signs) and on each box of the stack, which hides him from
// behind. Every mesh below the object fades together; only their alpha changes, so their
// colours stay what the game makes them. CameraMgr steps every proxy once a frame.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {
class Mesh;
class MeshRenderer;
}  // namespace eng

class SeeThroughProxy : public eng::Component {
public:
    // How much of its colour a see-through object keeps, and how fast it gets there and back.
    static constexpr float SEE_THROUGH_ALPHA = 0.3f;
    static constexpr float FADE_SECONDS = 0.15f;

    // Nothing farther than this from the object's own position hides the farmer (a cheap
    // first test; the meshes' own boxes decide). "reach" on the template.
    float reach = 6.0f;

    // "reach".
    void LoadFields(const eng::Fields& fields) override;

    // How far apart the ends of the lines of sight to the farmer may be (he is about 2 tall).
    static constexpr float SIGHTS_SPREAD = 2.0f;

    // Whether one of the meshes below the object lies across a line of sight (from, to).
    bool Hides(const std::vector<std::pair<eng::Vec3, eng::Vec3>>& sights);
    // Fades towards see-through while `hiding`, back towards solid otherwise, over `dt`.
    void Fade(bool hiding, float dt);
    float Alpha() const { return alpha; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Box {
        eng::Vec3 min{0}, max{0};
    };
    const Box& LocalBox(const eng::Mesh& mesh);
    void Apply();

    float alpha = 1.0f;
    // The alpha each mesh was authored with, kept while the object is faded.
    std::unordered_map<const eng::MeshRenderer*, float> authoredAlpha;
    std::unordered_map<const eng::Mesh*, Box> boxes;
};
