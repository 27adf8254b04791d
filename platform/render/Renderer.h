#pragma once
// Draws the scene of its engine every frame (render phase) from the main camera: opaque
// meshes batched per mesh and nearest first, round ones in coarser versions while they are
// small on screen, then transparent meshes and world labels back to front, then particles,
// then the UI on top, with the edges smoothed the way the driver affords (see AntiAliasing). It touches OpenGL only between AttachGl and ReleaseGl,
// which the window calls around the life of its GL context; a headless game never makes it.
#include "platform/media/Image.h"
#include "platform/render/AntiAliasing.h"
#include "platform/render/PixelCounter.h"
#include "platform/scene/Engine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class RendererGl;

class Renderer {
public:
    struct Stats {
        int drawCalls = 0;
        int meshesDrawn = 0;    // mesh renderers drawn
        int meshesCulled = 0;   // outside the camera's view
        long trianglesDrawn = 0;  // of the meshes drawn, coarser versions counted as drawn
        int labelsDrawn = 0;
        int particlesDrawn = 0;
        int uiQuadsDrawn = 0;
        int texturesUploaded = 0;  // pictures new or changed since the last frame
        int partsHandedOver = 0;   // opaque meshes handed to the driver before the frame's end (see HandsOverInParts)
        bool hadCamera = false;
    };

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Builds shaders and buffers in the current OpenGL 3.3 core context, and picks the edge
    // smoothing that suits its driver. False with an error line naming what failed.
    bool AttachGl();
    // Frees every GL object; call while the context is still current.
    void ReleaseGl();
    bool GlReady() const { return gl != nullptr; }

    // Draws one frame at the screen size (the render hook calls it).
    void RenderFrame();
    // Shows the last frame in the window's framebuffer of the given size.
    void PresentToWindow(int windowWidth, int windowHeight);
    // The last frame drawn, as it is shown, top row first; none before the first frame.
    std::shared_ptr<Image> ReadFrame() const;

    const Stats& LastStats() const { return stats; }
    // The smoothing frames are drawn with: the one that suits the driver (known once attached),
    // unless one is forced. A frame falls back to none where the driver cannot do it.
    AntiAliasing Smoothing() const { return forcedSmoothing.value_or(driverSmoothing); }
    // Forces a smoothing whatever the driver (nullopt: the driver's again).
    void ForceSmoothing(std::optional<AntiAliasing> value) { forcedSmoothing = value; }
    // The smoothing the last frame was drawn with.
    AntiAliasing FrameSmoothing() const;
    // Whether the window shows each frame one step late (see Window::ShowFrame): on a driver
    // that draws in software, unless forced either way.
    bool ShowsFramesLate() const { return forcedLateShowing.value_or(driverInSoftware); }
    void ForceLateShowing(std::optional<bool> value) { forcedLateShowing = value; }
    // Whether the opaque meshes go to the driver in parts of some thousand triangles, each
    // flushed once drawn: a software driver's threads then draw the near meshes while its main
    // thread sets up the rest, instead of starting on the whole scene when the frame is shown.
    // On a driver that draws in software, unless forced either way; the picture is the same.
    bool HandsOverInParts() const { return forcedParts.value_or(driverInSoftware); }
    void ForceHandingOverInParts(std::optional<bool> value) { forcedParts = value; }
    // About how many triangles go in one part.
    static constexpr long TRIANGLES_PER_PART = 4000;

    // Counts, every frame from now on, how much of `object` (its meshes and those below it,
    // but for the parts `without`) the picture shows (see PixelCounter); none stops counting.
    // A scenario reads it to tell whether the farmer is in sight.
    void CountPixelsOf(ObjectRef object, std::vector<ObjectRef> without = {}) {
        countedObject = std::move(object);
        countedWithout = std::move(without);
    }
    // The counts of the last frame the driver has finished, none before the first.
    std::optional<PixelCounter::Counts> CountedPixels() const;

private:
    Engine::HookId hook = 0;
    std::unique_ptr<RendererGl> gl;
    Stats stats;
    AntiAliasing driverSmoothing = AntiAliasing::Multisample;
    std::optional<AntiAliasing> forcedSmoothing;
    bool driverInSoftware = false;
    std::optional<bool> forcedLateShowing;
    std::optional<bool> forcedParts;
    ObjectRef countedObject;
    std::vector<ObjectRef> countedWithout;
};

}  // namespace eng
