#include "core/launch/Launch.h"

#include "core/launch/SoundCueMgr.h"
#include "fish/BoxStackSway.h"
#include "platform/scene/Time.h"

#include "core/asset/ObjectPool.h"
#include "core/asset/Util.h"
#include "core/delay/CoDelegator.h"
#include "core/launch/SoundMgr.h"
#include "core/meta/GradeMgr.h"
#include "core/meta/ScoreMgr.h"
#include "core/meta/SettingsMgr.h"
#include "core/meta/ShopMgr.h"
#include "core/meta/SignMgr.h"
#include "core/meta/TaskMgr.h"
#include "core/refdata/RefDataMgr.h"
#include "core/save/CurrencyMgr.h"
#include "core/state/BattleMgr.h"
#include "core/state/GameStateMgr.h"
#include "core/state/LevelMgr.h"
#include "farm/FodderMgr.h"
#include "farm/PlaneMgr.h"
#include "fish/BagMgr.h"
#include "fish/BoatCtrl.h"
#include "fish/Shop1ItemView.h"
#include "fish/Shop2ItemView.h"
#include "player/CameraMgr.h"
#include "player/PlayerMgr.h"
#include "platform/base/Log.h"
#include "platform/content/Fields.h"
#include "platform/input/Screen.h"
#include "platform/scene/Culture.h"

void Launch::LoadFields(const eng::Fields& fields) {
    boxScaleCurve = fields.CurveOf("boxScaleCurve", boxScaleCurve);
    fishScaleCurve = fields.CurveOf("fishScaleCurve", fishScaleCurve);
    fishXScaleCurve = fields.CurveOf("fishXScaleCurve", fishXScaleCurve);
}

void Launch::Awake() {
    eng::Log::Info(" Launch Awake Begin......");
    eng::Log::Info(std::string(" OrvoFrameWork Version:") + FRAMEWORK_VERSION);
    eng::UseInvariantNumberCulture();
    eng::Screen::SetVSyncCount(0);
    // Both components go on this object during Awake, so they exist before Start brings up the
    // managers.
    Util::AddMissingComponent<CoDelegator>(&GameObject());
    Util::AddMissingComponent<SoundMgr>(&GameObject());
    eng::Screen::SetSleepTimeout(-1);  // never dim or lock while the game runs
    // CoDelegator and SoundMgr share this object, so they survive scene loads with it, as do the
    // routines CoDelegator hosts.
    GameObject().SetKeepAcrossLoads(true);
}

void Launch::Start() { InitClient(); }

void Launch::InitClient() {
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    // Reference data is set up before InitLogic, so managers can rely on it in their Init.
    RefDataMgr::Instance().InitBasic();
    InitLogic();
}

void Launch::InitLogic() {
    // Order matters: the level load of the level manager relies on the managers before it.
    PlaneMgr::Instance().Init();
    BagMgr::Instance().Init();
    CameraMgr::Instance().Init();
    PlayerMgr::Instance().InitMsg();
    CurrencyMgr::Instance().Init();
    FodderMgr::Instance().Init();
    LevelMgr::Instance().Init();
    BoatCtrl::Instance().Init();
    // Creates the "Pool" object in the scene active at this point; until then ObjectPool has no
    // parent of its own to offer.
    ObjectPool::Instance().Init();
    BattleMgr::Instance().Init();
    GradeMgr::Instance().Init();
    ScoreMgr::Instance().Init();
    ShopMgr::Instance().Init();
    TaskMgr::Instance().Init();
    SignMgr::Instance().Init();
    SettingsMgr::Instance().Init();
    // Battle begins only after every Init above has returned.
    GameStateMgr::Instance().SwitchState(GameState::Battle);
    // Gold a sale still owed when the game last stopped counts in on the open HUD.
    CurrencyMgr::Instance().PayOwedGold();
}

void Launch::Update() {
    PlayerMgr::Instance().m_Update();
    // The boxes on the farmer's back sway with where he has just moved, before the fish in
    // the air aim at them.
    if (const PlayerItemView* player = PlayerMgr::Instance().ItemView())
        if (BoxStackSway* sway = BoxStackSway::Of(player->ItemGO.Get())) sway->Step(eng::Time::DeltaTime());
    CameraMgr::Instance().m_Update();
    PlaneMgr::Instance().m_Update();
    FodderMgr::Instance().m_Update();
    Shop1ItemView::Instance().m_Update();
    Shop2ItemView::Instance().m_Update();
    // After the farm has moved: what it shows this frame is heard this frame.
    SoundCueMgr::Instance().Step();
}
