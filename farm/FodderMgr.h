#pragma once
// The fodder on the water: throws a handful of pellets when the character's feed clip
// throws (ScatterFodder [pond level]), steps every live pellet once a frame, takes a pellet
// away when its life is over or a fish has eaten it (ClearOneFodder [pellet]) and offers a
// fish a floating pellet near it. Pellets belong to no level: they end by their own lives.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "farm/FodderItemView.h"

#include <map>
#include <memory>
#include <vector>

class FodderMgr : public Singleton<FodderMgr> {
public:
    // Height of the water surface the pellets land on.
    static constexpr float WATER_LEVEL = 0.0f;
    // A fish is offered only pellets closer than this.
    static constexpr float EAT_DISTANCE = 3.0f;
    static constexpr const char* FODDER = "Fodder";

    // Pond level to pellets per throw, and to the mean throw distance.
    std::map<int, int> fishpondLevelToFodderNumDic;
    std::map<int, int> fishpondLevelToFodderDisDic;

    // The live pellets, oldest first.
    const std::vector<std::shared_ptr<FodderItemView>>& ItemViewList() const { return itemViewList; }

    void Init();
    void Clear() { ClearMsg(); }
    void InitMsg();
    void ClearMsg();
    void m_Update();
    // Forgets every pellet (their objects are left to finish as they are).
    void Refresh() { itemViewList.clear(); }

    // Throws the pellets of one feed at a pond of that level; a level without fodder is an
    // error and throws nothing.
    void ScatterFodder(int fishpondLevel);
    // A random floating pellet closer than EAT_DISTANCE to pos, or none.
    std::shared_ptr<FodderItemView> GetEatFodder(eng::Vec3 pos) const;
    // A random floating pellet anywhere, or none.
    std::shared_ptr<FodderItemView> GetCanEatFodder() const;
    std::shared_ptr<FodderItemView> GetFodderItemView(const eng::SceneObject* go) const;

    // Bus handlers.
    void OnScatterFodder(const Payload& payload);
    void OnClearOneFodder(const Payload& payload);

private:
    std::shared_ptr<FodderItemView> RandomOf(const std::vector<FodderItemView*>& pellets) const;

    std::vector<std::shared_ptr<FodderItemView>> itemViewList;
    // Reused every frame: the pellets being stepped (one may leave the list during its step).
    std::vector<std::shared_ptr<FodderItemView>> stepping;
    mutable std::vector<FodderItemView*> candidates;
};
