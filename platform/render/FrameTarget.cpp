/*
 * Draws a frame into offscreen buffers and copies it out on demand. Prepare must succeed first;
 * then a frame runs through BeginScene, the drawing and EndFrame, after which ShowInto can be
 * called repeatedly, since the picture stays in the buffers. `smoothing` tells what the present
 * buffers were built for and steers the resolve, the copy and the way sceneColor is deleted, while
 * `wanted` keeps what was asked for. The GL context has to be current for all of this, including
 * destruction while buffers remain.
 */
#include "platform/render/FrameTarget.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <string>

namespace eng {

namespace {

GLuint Renderbuffer(GLenum format, int samples, int w, int h) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    // Zero samples means plain storage. Colour and depth of one framebuffer must have the same
    // sample count, or it is incomplete.
    if (samples > 0) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return buffer;
}

GLuint ColorTexture(int w, int h) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The edge pass reads between pixels: linear, and never past the border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Leaves framebuffer 0 bound, whatever was bound before.
bool Complete(GLuint fbo) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

}  // namespace

FrameTarget::~FrameTarget() { Release(); }

void FrameTarget::Release() {
    ReleaseBuffers();
    edges.Release();
    wanted = AntiAliasing::None;
}

void FrameTarget::ReleaseBuffers() {
    if (keptFbo) glDeleteFramebuffers(1, &keptFbo);
    if (keptColor) glDeleteRenderbuffers(1, &keptColor);
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    // Textures and renderbuffers are numbered separately, so the kind of sceneColor has to be read
    // from `smoothing` before that is reset below.
    if (sceneColor && smoothing == AntiAliasing::EdgePass) glDeleteTextures(1, &sceneColor);
    else if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFbo = sceneColor = sceneDepth = keptFbo = keptColor = 0;
    width = height = samples = 0;
    smoothing = AntiAliasing::None;
    finished = false;
}

bool FrameTarget::Create(int w, int h, AntiAliasing mode, int sampleCount) {
    ReleaseBuffers();
    if (mode == AntiAliasing::EdgePass && !edges.Ready()) {
        std::string error;
        if (!edges.Build(error)) {
            Log::Warning("Edge smoothing unavailable (" + error + "); drawing without anti-aliasing");
            // Only the local mode changes; `wanted` keeps the request, so Prepare does not try the
            // shader again until the size or the request changes.
            mode = AntiAliasing::None;
        }
    }
    // Set before anything is allocated, so that ReleaseBuffers deletes sceneColor as the right
    // kind if a later step fails.
    smoothing = mode;
    samples = mode == AntiAliasing::Multisample ? sampleCount : 0;
    sceneColor = mode == AntiAliasing::EdgePass ? ColorTexture(w, h) : Renderbuffer(GL_RGBA8, samples, w, h);
    // No stencil: a depth-only buffer is cleared and written without keeping other bits.
    sceneDepth = Renderbuffer(GL_DEPTH_COMPONENT24, samples, w, h);
    glGenFramebuffers(1, &sceneFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    if (mode == AntiAliasing::EdgePass)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    else glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    bool ok = Complete(sceneFbo);
    if (mode == AntiAliasing::Multisample) {
        keptColor = Renderbuffer(GL_RGBA8, 0, w, h);
        glGenFramebuffers(1, &keptFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, keptFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor);
        ok = ok && Complete(keptFbo);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A failed allocation leaves an error behind; clear it so later checks start clean.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!ok) {
        ReleaseBuffers();
        return false;
    }
    width = w;
    height = h;
    return true;
}

bool FrameTarget::Prepare(int w, int h, AntiAliasing mode) {
    // A zero or negative side becomes 1: 0 x 600 gives a 1 x 600 buffer.
    w = std::max(1, w);
    h = std::max(1, h);
    // Compares with the request, not with `smoothing`: after a fallback from Multisample to None
    // those two differ, and comparing `smoothing` would rebuild the buffers on each call.
    if (sceneFbo && w == width && h == height && mode == wanted) return true;
    wanted = mode;
    int sampleCount = 0;
    if (mode == AntiAliasing::Multisample) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // A driver limit of 2 gives 2 samples; a limit of 1 turns multisampling off, as one sample
        // smooths nothing.
        sampleCount = std::min(MULTISAMPLES, static_cast<int>(maxSamples));
        if (sampleCount < 2) mode = AntiAliasing::None;
    }
    if (Create(w, h, mode, sampleCount)) return true;
    // A second try makes sense only if the first asked for smoothing; otherwise it would repeat
    // the same failed request.
    if (mode != AntiAliasing::None && Create(w, h, AntiAliasing::None, 0)) {
        Log::Warning("Smoothed frame buffer refused; drawing without anti-aliasing");
        return true;
    }
    Log::Error("Cannot create a " + std::to_string(w) + " x " + std::to_string(h) + " frame buffer");
    return false;
}

void FrameTarget::BeginScene() const {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, width, height);
}

void FrameTarget::EndFrame() {
    if (smoothing == AntiAliasing::Multisample) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo);
        // Resolves the samples into one colour per pixel. A multisampled source needs rectangles
        // of equal size, so any scaling waits for ShowInto.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    finished = true;
}

void FrameTarget::ShowInto(GLuint framebuffer, int w, int h) {
    // Recreating the buffers clears the flag, so nothing is shown until a frame has been drawn
    // into the new ones.
    if (!finished) return;
    if (smoothing == AntiAliasing::EdgePass) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, w, h);
        edges.Run(sceneColor, width, height, w, h);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, smoothing == AntiAliasing::Multisample ? keptFbo : sceneFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    const bool sameSize = w == width && h == height;
    glBlitFramebuffer(0, 0, width, height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    // The blit left different framebuffers bound for reading and drawing; this binds the target
    // for both, as the edge pass branch does.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

}  // namespace eng
