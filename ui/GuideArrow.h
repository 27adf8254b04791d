#pragma once
// An arrow on the floor beside the farmer that points to the next useful place, judged only
// from what the player can see:
//   1. the bag is full (10/10 over the character): the shop that buys what is carried;
//   2. the gold shown is enough for a shown price marker: the cheapest one (the nearest of
//      equal prices);
//   3. a pond offers its next step (fry to scatter, fish to feed or to catch): the nearest;
//   4. fish are carried: the shop that buys them.
// It hides while the farmer works at a pond, once the farmer has arrived, when nothing is
// useful, and away from play. It lives on its own object ("Prefab/GuideArrow", the arrow
// mesh in the child "Arrow"), made with the first play.
#include "platform/scene/Component.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"

#include <optional>

class GuideArrow : public eng::Component {
public:
    static constexpr float RING_RADIUS = 2.6f;  // how far from the farmer the arrow sits
    static constexpr float ARRIVED = 4.5f;      // closer than this to the place: no arrow
    static constexpr float HEIGHT = 0.12f;      // above the floor
    static constexpr float BOB = 0.25f;         // how far it slides to and fro
    static constexpr float BOB_RATE = 5.0f;     // radians of game time a second

    // The arrow of the run, made from its template on the first call; nullptr (with an error
    // line) when the template is missing.
    static GuideArrow* Ensure();

    // Where it points now, when it shows.
    std::optional<eng::Vec3> Target() const { return target; }
    bool Showing() const;

    // The place the rules above choose, from the farmer at `from`; none when nothing is useful.
    static std::optional<eng::Vec3> ChooseTarget(eng::Vec3 from);

protected:
    void Awake() override;
    void Update() override;

private:
    void Hide();

    eng::ObjectRef arrow;
    std::optional<eng::Vec3> target;
    float bobTime = 0;

    static inline eng::ObjectRef instance;
};
