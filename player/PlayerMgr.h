#pragma once
// The player controller: owns the one character view, creates and destroys it on request,
// runs the character's action states, and each frame turns the joystick into movement and
// the current action into timed requests to the farm (scatter fry, catch fish).
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "player/PlayerItemView.h"
#include "player/PlayerState.h"

#include <memory>

class PlayerMgr : public Singleton<PlayerMgr> {
public:
    static constexpr const char* PLAYER = "Player";
    // Seconds the water pours after the last fry: longer at a level-4 pond.
    static constexpr float POUR_TIME = 0.6f;
    static constexpr float BIG_POUR_TIME = 1.2f;
    // Seconds the turn towards the fishing point takes when an action starts.
    static constexpr float LOOK_AT_TIME = 0.3f;

    std::shared_ptr<PlayerItemView> itemView;

    // The character, or nullptr while none exists.
    PlayerItemView* ItemView() const { return itemView.get(); }

    void Init() { InitMsg(); }
    void Clear() { ClearMsg(); }
    void InitMsg();
    void ClearMsg();
    void StartBattle() {}
    void m_Update();

    // The only way the character's state changes; asking for the current state does nothing.
    void SwitchState(PlayerState state);
    void SetIdle();
    void SetScatter();
    void SetFeed();
    void SetCatchFish();
    void Scatter();
    void Feed() {}
    void Catch();

    void CreatePlayer();
    void DestroyPlayer();

    // Bus handlers.
    void OnChangePlayerState(const Payload& payload);
    void OnSetPlayerLayerWight(const Payload& payload);
    void OnShowWater(const Payload& payload);
    void OnCreatePlayer(const Payload& payload);
    void OnDestroyPlayer(const Payload& payload);
};
