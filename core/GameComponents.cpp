/*
 * Links each listed component class to a string key in the engine's component registry, so the
 * class can be looked up by that key. The headers above bring in classes from core, fish, player
 * and ui, and the single function below makes one Register call per class. It keeps no state of
 * its own, so a new component needs only its include and its line here.
 */
#include "core/GameComponents.h"

#include "core/analytics/OrvoSDKBundleBehaviour.h"
#include "core/asset/GameObjectPool.h"
#include "core/delay/CoDelegator.h"
#include "core/launch/FxSound.h"
#include "core/launch/Launch.h"
#include "core/launch/SoundMgr.h"
#include "fish/BoxStackSway.h"
#include "platform/content/ComponentRegistry.h"
#include "player/AnimCallBack.h"
#include "player/CameraMovement.h"
#include "player/DragUI.h"
#include "player/PressProxy.h"
#include "player/SeeThroughProxy.h"
#include "player/TriggerProxy.h"
#include "ui/AnimText.h"
#include "ui/BattleWindow.h"
#include "ui/FlickerProxy.h"
#include "ui/FxCoinProxy.h"
#include "ui/GameOverWindow.h"
#include "ui/GuideArrow.h"
#include "ui/LoadingWindow.h"
#include "ui/LockedPreview.h"
#include "ui/MainWindow.h"
#include "ui/NumUIProxy.h"
#include "ui/SaveNotice.h"
#include "ui/ObjectButtonProxy.h"
#include "ui/PauseWindow.h"
#include "ui/SettingWindow.h"
#include "ui/window/Adapt.h"
#include "ui/window/UIRootTwoD.h"
#include "ui/window/WindowInfo.h"

// Nothing is registered until this function is called, because these are ordinary statements and
// not constants set at program start. Each key is a plain string, so the compiler does not notice
// when it differs from the class name.
void RegisterGameComponents() {
    eng::ComponentRegistry::Register<Launch>("Launch");
    // OrvoAttribution from the same header has no entry, since this component's Awake adds it in
    // code when the settings enable attribution.
    eng::ComponentRegistry::Register<OrvoSDKBundleBehaviour>("OrvoSDKBundleBehaviour");
    eng::ComponentRegistry::Register<CoDelegator>("CoDelegator");
    eng::ComponentRegistry::Register<SoundMgr>("SoundMgr");
    eng::ComponentRegistry::Register<FxSound>("FxSound");
    // Instance() makes this pool by itself when the scene has none; ObjectPool and PlayFxProxy are
    // plain Singletons, not components, and need no entry.
    eng::ComponentRegistry::Register<GameObjectPool>("GameObjectPool");
    eng::ComponentRegistry::Register<WindowInfo>("WindowInfo");
    eng::ComponentRegistry::Register<UIRootTwoD>("UIRootTwoD");
    eng::ComponentRegistry::Register<Adapt>("Adapt");
    eng::ComponentRegistry::Register<LoadingWindow>("LoadingWindow");
    eng::ComponentRegistry::Register<BattleWindow>("BattleWindow");
    eng::ComponentRegistry::Register<MainWindow>("MainWindow");
    eng::ComponentRegistry::Register<GameOverWindow>("GameOverWindow");
    eng::ComponentRegistry::Register<SettingWindow>("SettingWindow");
    eng::ComponentRegistry::Register<PauseWindow>("PauseWindow");
    eng::ComponentRegistry::Register<GuideArrow>("GuideArrow");
    eng::ComponentRegistry::Register<FxCoinProxy>("FxCoinProxy");
    eng::ComponentRegistry::Register<NumUIProxy>("NumUIProxy");
    eng::ComponentRegistry::Register<SaveNotice>("SaveNotice");
    eng::ComponentRegistry::Register<FlickerProxy>("FlickerProxy");
    eng::ComponentRegistry::Register<ObjectButtonProxy>("ObjectButtonProxy");
    eng::ComponentRegistry::Register<AnimText>("AnimText");
    eng::ComponentRegistry::Register<PressProxy>("PressProxy");
    eng::ComponentRegistry::Register<DragUI>("DragUI");
    eng::ComponentRegistry::Register<CameraMovement>("CameraMovement");
    eng::ComponentRegistry::Register<TriggerProxy>("TriggerProxy");
    eng::ComponentRegistry::Register<AnimCallBack>("AnimCallBack");
    eng::ComponentRegistry::Register<SeeThroughProxy>("SeeThroughProxy");
    eng::ComponentRegistry::Register<BoxStackSway>("BoxStackSway");
    eng::ComponentRegistry::Register<LockedPreview>("LockedPreview");
}
