#include "core/GameComponents.h"

#include "core/asset/GameObjectPool.h"
#include "core/delay/CoDelegator.h"
#include "core/launch/Launch.h"
#include "core/launch/SoundMgr.h"
#include "platform/content/ComponentRegistry.h"
#include "ui/LoadingWindow.h"
#include "ui/window/Adapt.h"
#include "ui/window/UIRootTwoD.h"
#include "ui/window/WindowInfo.h"

void RegisterGameComponents() {
    eng::ComponentRegistry::Register<Launch>("Launch");
    eng::ComponentRegistry::Register<CoDelegator>("CoDelegator");
    eng::ComponentRegistry::Register<SoundMgr>("SoundMgr");
    eng::ComponentRegistry::Register<GameObjectPool>("GameObjectPool");
    eng::ComponentRegistry::Register<WindowInfo>("WindowInfo");
    eng::ComponentRegistry::Register<UIRootTwoD>("UIRootTwoD");
    eng::ComponentRegistry::Register<Adapt>("Adapt");
    eng::ComponentRegistry::Register<LoadingWindow>("LoadingWindow");
}
