#pragma once
// Where a frame is drawn: a multisampled colour and depth buffer, resolved into a plain
// colour buffer that keeps the finished frame. The window shows that copy, and a screenshot
// reads it back, so the frame on screen can be saved at any time until the next one is drawn.
#include "platform/media/Image.h"

#include <epoxy/gl.h>

#include <memory>

namespace eng {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // (Re)creates the buffers when the size changes; multisampling falls back to none when
    // the driver refuses it. False when no usable buffer can be made.
    bool Prepare(int width, int height, int samples);
    void Release();
    void BindForDrawing() const;
    // Multisampled pixels into the kept frame.
    void Resolve();
    // The kept frame onto the window's framebuffer, scaled to its size.
    void BlitToWindow(int windowWidth, int windowHeight) const;
    // The kept frame with the top row first, opaque; none before the first resolve.
    std::shared_ptr<Image> Read() const;

    int Width() const { return width; }
    int Height() const { return height; }
    int Samples() const { return samples; }
    bool HasFrame() const { return resolved; }

private:
    bool Create(int w, int h, int s);

    int width = 0, height = 0, samples = 0;
    GLuint drawFbo = 0, drawColor = 0, drawDepth = 0;  // renderbuffers
    GLuint keptFbo = 0, keptColor = 0;
    bool resolved = false;
};

}  // namespace eng
