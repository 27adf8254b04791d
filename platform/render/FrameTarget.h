#pragma once
// Where a frame is drawn and kept until the next one, so the frame on screen can be shown
// again or saved at any time in between. How the edges are smoothed decides the buffers:
// - Multisample: the world and the UI go into multisampled colour and depth buffers, resolved
//   into a plain colour buffer at the end of the frame, which is copied to the screen;
// - EdgePass: the world goes into a colour texture with one sample per pixel, which the edge
//   pass smooths as it copies it to the screen; the UI is drawn on top of that afterwards;
// - None: the world and the UI go into a plain colour buffer, which is copied to the screen.
#include "platform/render/AntiAliasing.h"
#include "platform/render/EdgePass.h"

#include <epoxy/gl.h>

namespace eng {

class FrameTarget {
public:
    // Samples per pixel when multisampling (fewer when the driver cannot).
    static constexpr int MULTISAMPLES = 4;

    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)creates the buffers when the size or the smoothing changes. Multisampling falls back
    // to none when the driver refuses it, and so does the edge pass when its shader does not
    // build. False when no usable buffer can be made.
    bool Prepare(int width, int height, AntiAliasing wanted);
    void Release();
    // Binds where the world is drawn.
    void BeginScene() const;
    // Whether the UI is drawn into the frame with the world (else on top of what ShowInto gives).
    bool UiWithScene() const { return smoothing != AntiAliasing::EdgePass; }
    // The world (and the UI drawn with it) is done: the frame is finished and kept.
    void EndFrame();
    // The kept frame into `framebuffer` (0: the window's), `width` x `height` pixels, scaled
    // when that differs from the frame's size; the edge pass smooths it on the way.
    void ShowInto(GLuint framebuffer, int width, int height);

    int Width() const { return width; }
    int Height() const { return height; }
    // The smoothing in use (what was asked for, unless the driver could not).
    AntiAliasing Smoothing() const { return smoothing; }
    int Samples() const { return samples; }
    bool HasFrame() const { return finished; }

private:
    bool Create(int w, int h, AntiAliasing mode, int sampleCount);
    void ReleaseBuffers();

    int width = 0, height = 0, samples = 0;
    AntiAliasing wanted = AntiAliasing::None;
    AntiAliasing smoothing = AntiAliasing::None;
    // The scene's colour is a texture for the edge pass, else a renderbuffer. Multisampled
    // frames are resolved into the kept buffer; otherwise the scene's colour is the kept frame.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint keptFbo = 0, keptColor = 0;
    EdgePass edges;
    bool finished = false;
};

}  // namespace eng
