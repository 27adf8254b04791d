#pragma once
// The player controller. For now it only holds the character view that the farm reads;
// creating the character and its action state machine come with the character work.
#include "core/Singleton.h"
#include "player/PlayerItemView.h"

#include <memory>

class PlayerMgr : public Singleton<PlayerMgr> {
public:
    std::shared_ptr<PlayerItemView> itemView;

    // The character, or nullptr while none exists.
    PlayerItemView* ItemView() const { return itemView.get(); }
};
