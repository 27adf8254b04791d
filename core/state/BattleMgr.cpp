#include "core/state/BattleMgr.h"

void BattleMgr::StartBattle() { state = BattleState::Game; }
