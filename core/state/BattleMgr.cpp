/*
 * Starts the player's battle first, then marks play as running.
 */
#include "core/state/BattleMgr.h"

#include "player/PlayerMgr.h"

void BattleMgr::StartBattle() {
    PlayerMgr::Instance().StartBattle();
    state = BattleState::Game;
}
