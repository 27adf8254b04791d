#pragma once
// Whether play is running; the camera follows the character only while it is.
#include "core/Singleton.h"
#include "core/state/GameState.h"

class BattleMgr : public Singleton<BattleMgr> {
public:
    BattleState state = BattleState::Wait;

    void Init() {}
    void Clear() {}
    void InitMsg() {}
    void ClearMsg() {}
    void StartBattle();
};
