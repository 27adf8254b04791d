#pragma once
// The scene's main camera as the game drives it: it keeps a fixed offset from the character
// (it translates with it and never turns with it), and can glide to another anchor, after
// which it follows from the new offset.
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/tween/TweenHandle.h"

namespace eng {
class SceneObject;
}

class CameraItemView {
public:
    eng::ObjectRef ItemGO;   // the main camera
    eng::Vec3 offset{0};     // camera position minus character position
    eng::ObjectRef target;   // the character followed (none: the camera stays put)

    explicit CameraItemView(eng::SceneObject* itemGO);
    // Stops a glide, whose completion refers to this view.
    ~CameraItemView();
    CameraItemView(const CameraItemView&) = delete;
    CameraItemView& operator=(const CameraItemView&) = delete;

    // Camera position = character position + offset. A glide in progress has the camera;
    // following resumes from the glide's end view.
    void FollowPlayer();
    // Glides to the anchor's world position and rotation over moveTime seconds; when the
    // turn ends, the offset to the character is taken again.
    void MoveToPos(eng::SceneObject* posTF, float moveTime);
    bool Gliding() const;

private:
    eng::TweenHandle moveTW;
    eng::TweenHandle rotateTW;
};
