#pragma once
// Owns the view of the main camera: rebuilt for the character on every level load, and
// stepped every frame by the start-up component right after the player controller, so the
// camera shows the character where it has just moved to.
#include "core/Singleton.h"
#include "core/bus/MsgValue.h"
#include "player/CameraItemView.h"

#include <memory>

namespace eng {
class SceneObject;
}

class CameraMgr : public Singleton<CameraMgr> {
public:
    std::shared_ptr<CameraItemView> itemView;
    CameraItemView* ItemView() const { return itemView.get(); }

    void Init();   // subscribes CameraMoveToPos
    void Clear();  // unsubscribes it
    void InitMsg();
    void ClearMsg();

    // Wraps the main camera for the current character: the camera goes to the character's
    // "CameraStartPos" with its rotation and keeps that offset.
    void Refresh();
    // The same for a given followed object and start anchor (either may be none: without
    // an anchor the camera keeps its place, without a character it follows nothing).
    void Refresh(eng::SceneObject* character, eng::SceneObject* startPos);

    // Follows the character while play runs (battle state Game).
    void m_Update();

    // CameraMoveToPos [scene object anchor, float move time].
    void OnCameraMoveToPos(const Payload& payload);
};
