#pragma once
// The character as the farm sees it: the fishpond and fishing point it stands at and its
// water timer. Building it from the "Player" template, walking, its probes and its props
// come with the character work; until then ShowWater changes nothing.
#include <memory>

class FishpondView;
class PointInfo;

class PlayerItemView {
public:
    std::weak_ptr<FishpondView> targetFishpondView;
    std::weak_ptr<PointInfo> targetPointInfo;
    // Seconds the water has poured since the last fry was added.
    float waterTimer = 0;

    void ShowWater(bool isShow);
};
