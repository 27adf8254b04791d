#pragma once
// Smooths the edges of a frame drawn with one sample per pixel: where the brightness jumps
// between neighbouring pixels, it blends a few pixels along the edge's direction, so the
// stair steps of slanted edges look smooth while flat areas and soft gradients stay as they
// are. Two triangles over the screen read the frame's colour texture into the bound
// framebuffer: the first copies it and marks the pixels on edges in the framebuffer's depth
// buffer, the second blends the marked ones only (without a depth buffer it blends where it
// finds edges, at the cost of reading more). Depth testing, blending and culling end up off.
#include "platform/render/GlProgram.h"

#include <epoxy/gl.h>

#include <string>

namespace eng {

class EdgePass {
public:
    EdgePass() = default;
    ~EdgePass();
    EdgePass(const EdgePass&) = delete;
    EdgePass& operator=(const EdgePass&) = delete;

    // Builds the shader; false with the compiler's message.
    bool Build(std::string& error);
    void Release();
    bool Ready() const { return vao != 0; }
    // The smoothed picture of `frame` (a colour texture of frameWidth x frameHeight) over the
    // whole viewport of the bound framebuffer, which is width x height pixels and overwritten,
    // depth included.
    void Run(GLuint frame, int frameWidth, int frameHeight, int width, int height);

private:
    GlProgram find, blend;
    GLuint vao = 0;  // no vertex buffers: the triangle comes from the vertex number
};

}  // namespace eng
