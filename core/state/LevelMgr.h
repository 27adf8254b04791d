/*
 * Declares the owner of the current level and of the two stored level counters. Init must run once
 * before the messages can drive further loads, as it fills the templates and the environment
 * reference they depend on.
 */
#pragma once
// Builds the playing field: the permanent environment once, then the level content on every
// load, replay and level-up.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "core/state/LevelInfo.h"
#include "platform/content/Template.h"

#include <map>
#include <memory>

class LevelMgr : public Singleton<LevelMgr> {
public:
    static constexpr const char* LEVEL = "LEVEL";
    static constexpr const char* LOG_LEVEL = "LogLevel";
    static constexpr int MAX_LEVEL = 1;

    eng::ObjectRef EnvTF;
    std::map<int, std::shared_ptr<const eng::Template>> levelPrefabDic;

    void Init();
    void InitMsg();
    void ClearMsg();
    void m_Start();
    void LoadLevel();

    int Level() const { return m_level; }
    void SetLevel(int value);
    int LogLevel() const { return m_log_level; }
    void SetLogLevel(int value);
    // Null before the first successful load. The next load destroys the object, so fetch it again
    // instead of keeping the pointer.
    LevelInfo* CurLevelInfo() const { return curLevelInfo.get(); }

    void OnLevelUp(const Payload& payload);
    void OnReplay(const Payload& payload);
    void OnLevelOver(const Payload& payload);
    void OnShakeShop(const Payload& payload);

private:
    std::unique_ptr<LevelInfo> curLevelInfo;
    int m_level = 1;
    int m_log_level = 1;
};
