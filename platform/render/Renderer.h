#pragma once
// Draws the scene of its engine every frame (render phase) from the main camera: opaque
// meshes batched per mesh, then transparent meshes and world labels back to front, then
// particles, then the UI on top. It touches OpenGL only between AttachGl and ReleaseGl,
// which the window calls around the life of its GL context; a headless game never makes it.
#include "platform/media/Image.h"
#include "platform/scene/Engine.h"

#include <memory>
#include <string>

namespace eng {

class RendererGl;

class Renderer {
public:
    // Multisamples per pixel of the frame (fewer when the driver cannot).
    static constexpr int DEFAULT_SAMPLES = 4;

    struct Stats {
        int drawCalls = 0;
        int meshesDrawn = 0;    // mesh renderers drawn
        int meshesCulled = 0;   // outside the camera's view
        int labelsDrawn = 0;
        int particlesDrawn = 0;
        int uiQuadsDrawn = 0;
        bool hadCamera = false;
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds shaders and buffers in the current OpenGL 3.3 core context. False with an error
    // line naming what failed.
    bool AttachGl();
    // Frees every GL object; call while the context is still current.
    void ReleaseGl();
    bool GlReady() const { return gl != nullptr; }

    // Draws one frame at the screen size (the render hook calls it).
    void RenderFrame();
    // Shows the last frame in the window's framebuffer of the given size.
    void PresentToWindow(int windowWidth, int windowHeight);
    // The last frame drawn, top row first; none before the first frame.
    std::shared_ptr<Image> ReadFrame() const;

    const Stats& LastStats() const { return stats; }
    void SetSamples(int samples) { sampleCount = samples; }

private:
    Engine::HookId hook = 0;
    std::unique_ptr<RendererGl> gl;
    Stats stats;
    int sampleCount = DEFAULT_SAMPLES;
};

}  // namespace eng
