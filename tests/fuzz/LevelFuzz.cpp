// A level template as the running game reads it: parsed like the shipped Prefab/Level1 (its
// includes resolve in the shipped content), then loaded by a replay on a fresh save, so the
// farm is built from its object names, tags and children, and played for a few frames.
#include "core/bus/Send.h"
#include "core/state/LevelMgr.h"
#include "platform/content/ContentError.h"
#include "platform/content/Template.h"
#include "platform/store/SettingsStore.h"
#include "tests/fuzz/FuzzContent.h"
#include "tests/fuzz/FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::FuzzGame& game = fuzzing::FuzzGame::Get();
    std::shared_ptr<const eng::Template> level;
    try {
        level = eng::Template::Parse("Prefab/Level1", "content/Prefab/Level1.json", fuzzing::Text(data, size));
    } catch (const eng::ContentError&) {
        return 0;
    }
    eng::SettingsStore::Main().DeleteAll();
    LevelMgr::Instance().levelPrefabDic[1] = level;
    Send::SendMsg(SendType::Replay, {});
    game.Step(3);
    return 0;
}
