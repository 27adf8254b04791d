#include "platform/render/FrameTarget.h"

#include "platform/base/Log.h"

#include <algorithm>
#include <cstring>

namespace eng {

FrameTarget::~FrameTarget() { Release(); }

void FrameTarget::Release() {
    if (drawFbo) glDeleteFramebuffers(1, &drawFbo);
    if (keptFbo) glDeleteFramebuffers(1, &keptFbo);
    if (drawColor) glDeleteRenderbuffers(1, &drawColor);
    if (drawDepth) glDeleteRenderbuffers(1, &drawDepth);
    if (keptColor) glDeleteRenderbuffers(1, &keptColor);
    drawFbo = keptFbo = drawColor = drawDepth = keptColor = 0;
    width = height = samples = 0;
    resolved = false;
}

bool FrameTarget::Create(int w, int h, int s) {
    Release();
    glGenFramebuffers(1, &drawFbo);
    glGenRenderbuffers(1, &drawColor);
    glGenRenderbuffers(1, &drawDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, drawColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, drawDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, drawDepth);
    const bool drawOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenFramebuffers(1, &keptFbo);
    glGenRenderbuffers(1, &keptColor);
    glBindRenderbuffer(GL_RENDERBUFFER, keptColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, keptFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColor);
    const bool keptOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // A failed allocation leaves an error behind; clear it so later checks start clean.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!drawOk || !keptOk) {
        Release();
        return false;
    }
    width = w;
    height = h;
    samples = s;
    return true;
}

bool FrameTarget::Prepare(int w, int h, int s) {
    w = std::max(1, w);
    h = std::max(1, h);
    if (drawFbo && w == width && h == height) return true;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const int wanted = std::clamp(s, 0, std::max(0, maxSamples));
    if (Create(w, h, wanted)) return true;
    if (wanted > 0 && Create(w, h, 0)) {
        Log::Warning("Multisampled frame buffer refused; drawing without anti-aliasing");
        return true;
    }
    Log::Error("Cannot create a " + std::to_string(w) + " x " + std::to_string(h) + " frame buffer");
    return false;
}

void FrameTarget::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glViewport(0, 0, width, height);
}

void FrameTarget::Resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    resolved = true;
}

void FrameTarget::BlitToWindow(int windowWidth, int windowHeight) const {
    if (!resolved) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const bool sameSize = windowWidth == width && windowHeight == height;
    glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::shared_ptr<Image> FrameTarget::Read() const {
    if (!resolved) return nullptr;
    auto image = std::make_shared<Image>();
    image->width = width;
    image->height = height;
    image->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint8_t> rows(image->rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL counts rows from the bottom; pictures from the top.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&image->rgba[static_cast<std::size_t>(height - 1 - y) * stride],
                    &rows[static_cast<std::size_t>(y) * stride], stride);
    for (std::size_t i = 3; i < image->rgba.size(); i += 4) image->rgba[i] = 255;
    image->version = 1;
    return image;
}

}  // namespace eng
