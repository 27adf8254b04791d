#include "core/GameComponents.h"

#include "core/asset/GameObjectPool.h"
#include "core/delay/CoDelegator.h"
#include "core/launch/Launch.h"
#include "core/launch/SoundMgr.h"
#include "platform/content/ComponentRegistry.h"

void RegisterGameComponents() {
    eng::ComponentRegistry::Register<Launch>("Launch");
    eng::ComponentRegistry::Register<CoDelegator>("CoDelegator");
    eng::ComponentRegistry::Register<SoundMgr>("SoundMgr");
    eng::ComponentRegistry::Register<GameObjectPool>("GameObjectPool");
}
