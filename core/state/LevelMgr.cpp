/*
 * Sets up the environment and the level template, then rebuilds the level content whenever a bus
 * message asks for a replay or a level-up. Each load discards the old level, creates the new one
 * and then has the player, camera, farm, bag, boat and shops set themselves up again. Two counters
 * are stored: the level picks the template, the log level is the number reported to analytics.
 */
#include "core/state/LevelMgr.h"

#include "core/analytics/SDKBundle.h"
#include "core/asset/GameObjectPool.h"
#include "core/asset/LocalAssetMgr.h"
#include "core/bus/Send.h"
#include "core/save/LocalSave.h"
#include "core/state/GameStateMgr.h"
#include "farm/PlaneMgr.h"
#include "fish/BagMgr.h"
#include "fish/BoatCtrl.h"
#include "fish/Shop1ItemView.h"
#include "fish/Shop2ItemView.h"
#include "player/CameraMgr.h"
#include "platform/base/Log.h"
#include "platform/base/Numbers.h"
#include "platform/content/Resources.h"
#include "platform/scene/Time.h"

#include <algorithm>

void LevelMgr::Init() {
    InitMsg();
    // The environment has to exist before the first load, which hangs the level content under it.
    m_Start();
    levelPrefabDic[1] = LocalAssetMgr::Instance().Load_Prefab("Level" + std::to_string(1));
    // A stored level below 1 names no level at all (the farm would stay empty on every start):
    // it reads as level 1. The setter itself still takes such values as given.
    SetLevel(std::max(1, LocalSave::GetInt(LEVEL, 1)));
    SetLogLevel(LocalSave::GetInt(LOG_LEVEL, 1));
    LoadLevel();
}

void LevelMgr::InitMsg() {
    Send::RegisterMsg(SendType::LevelUp, BroadcastCallBack(this, &LevelMgr::OnLevelUp));
    Send::RegisterMsg(SendType::Replay, BroadcastCallBack(this, &LevelMgr::OnReplay));
    Send::RegisterMsg(SendType::LevelOver, BroadcastCallBack(this, &LevelMgr::OnLevelOver));
    Send::RegisterMsg(SendType::ShakeShop, BroadcastCallBack(this, &LevelMgr::OnShakeShop));
}

void LevelMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::LevelUp, BroadcastCallBack(this, &LevelMgr::OnLevelUp));
    Send::UnregisterMsg(SendType::Replay, BroadcastCallBack(this, &LevelMgr::OnReplay));
    Send::UnregisterMsg(SendType::LevelOver, BroadcastCallBack(this, &LevelMgr::OnLevelOver));
    Send::UnregisterMsg(SendType::ShakeShop, BroadcastCallBack(this, &LevelMgr::OnShakeShop));
}

void LevelMgr::m_Start() {
    auto env = eng::Resources::LoadTemplate("Prefab/Env");
    if (!env) {
        eng::Log::Error("Missing environment template Prefab/Env");
        return;
    }
    eng::SceneObject* envObject =
        GameObjectPool::Instance().CreateObject("Env", env.get(), eng::Vec3(0), eng::IDENTITY_ROTATION);
    if (envObject) EnvTF = envObject->Ref();
}

void LevelMgr::SetLevel(int value) {
    // With a maximum of 1, level 2 wraps back to 1, so a level-up loads the same template again.
    if (value > MAX_LEVEL) value = 1;
    m_level = value;
    LocalSave::SetInt(LEVEL, m_level);
}

void LevelMgr::SetLogLevel(int value) {
    m_log_level = value;
    LocalSave::SetInt(LOG_LEVEL, m_log_level);
}

void LevelMgr::LoadLevel() {
    // Time scale outlives a level, so a load begins by restoring normal speed.
    eng::Time::SetTimeScale(1);
    if (curLevelInfo) {
        // The old content is reached through the level info, so it must be destroyed before the
        // info is dropped.
        GameObjectPool::Instance().NormalDestroy(curLevelInfo->ItemGO());
        curLevelInfo.reset();
    }
    auto found = levelPrefabDic.find(m_level);
    if (found == levelPrefabDic.end() || !found->second) {
        // The level is part of the game's content; without it there is nothing to play on.
        eng::Log::Error("LoadLevel: no template for level " + std::to_string(m_level));
        // The old level is already gone here, which leaves no current level; users of the level
        // info must allow for null.
        return;
    }
    eng::SceneObject* content = found->second->Instantiate();
    curLevelInfo = std::make_unique<LevelInfo>(content, EnvTF.Get());
    // These calls come after the new level info is in place, so whatever they run can already look
    // up its anchors. The old player goes before the new one is created.
    Send::SendMsg(SendType::DestroyPlayer, {});
    Send::SendMsg(SendType::CreatePlayer, {});
    CameraMgr::Instance().Refresh();
    PlaneMgr::Instance().Refresh();
    BagMgr::Instance().Refresh();
    BoatCtrl::Instance().Refresh();
    Shop1ItemView::Instance().InitShop();
    Shop2ItemView::Instance().InitShop();
    // Reports the log level, since the level itself wraps and would not show progress.
    SDKBundle::OnGameStarted(eng::FormatInt(m_log_level));
}

void LevelMgr::OnLevelUp(const Payload&) {
    SetLevel(m_level + 1);
    // The log level has no upper limit: from level 1 and log level 4, a level-up gives level 1 and
    // log level 5.
    SetLogLevel(m_log_level + 1);
    LoadLevel();
}

void LevelMgr::OnReplay(const Payload&) { LoadLevel(); }

void LevelMgr::OnLevelOver(const Payload&) { GameStateMgr::Instance().SwitchState(GameState::GameOver); }

void LevelMgr::OnShakeShop(const Payload&) {
    // A shake may be requested while no level is loaded, and is then ignored.
    if (curLevelInfo) curLevelInfo->ShopShake();
}
