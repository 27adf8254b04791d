#include "platform/render/EdgePass.h"

namespace eng {

namespace {

const char* EDGE_VS = R"(#version 330 core
void main() {
    // (0, 0), (2, 0), (0, 2) in 0..1 units: one triangle over the whole screen.
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Both passes find edges the same way: brightness differences below the thresholds are not
// edges. A software driver pays for every read, so they use four whole neighbours, and only
// the blend reads between pixels (each of those reads names its level, so the sampler never
// works one out). The blend reaches at most SPAN_MAX pixels along an edge, less across a busy
// area.
const char* EDGE_COMMON = R"(#version 330 core
uniform sampler2D uFrame;
uniform vec2 uTexel;    // one pixel of the frame, in texture units
uniform vec2 uToUv;     // from window pixels to texture units
uniform ivec2 uLast;    // the frame's last column and row
out vec4 fragColor;
const vec3 LUMA = vec3(0.299, 0.587, 0.114);
const float EDGE_THRESHOLD = 1.0 / 8.0;
const float EDGE_THRESHOLD_MIN = 1.0 / 24.0;
const float SPAN_MAX = 8.0;
const float REDUCE_MUL = 1.0 / 8.0;
const float REDUCE_MIN = 1.0 / 128.0;
vec2 uv;
vec3 centre;
float n, s, e, w, lo, hi;
float Luma(ivec2 p) { return dot(texelFetch(uFrame, clamp(p, ivec2(0), uLast), 0).rgb, LUMA); }
// Reads the pixel and its neighbours; true where they make an edge.
bool OnEdge() {
    uv = gl_FragCoord.xy * uToUv;
    ivec2 p = clamp(ivec2(uv / uTexel), ivec2(0), uLast);
    centre = texelFetch(uFrame, p, 0).rgb;
    n = Luma(p + ivec2(0, 1));
    s = Luma(p + ivec2(0, -1));
    e = Luma(p + ivec2(1, 0));
    w = Luma(p + ivec2(-1, 0));
    float m = dot(centre, LUMA);
    lo = min(m, min(min(n, s), min(e, w)));
    hi = max(m, max(max(n, s), max(e, w)));
    return hi - lo >= max(EDGE_THRESHOLD_MIN, hi * EDGE_THRESHOLD);
}
)";

// The first pass copies every pixel and marks those on an edge as nearer in the depth buffer.
const char* FIND_FS = R"(
void main() {
    bool edge = OnEdge();
    fragColor = vec4(centre, 1.0);
    gl_FragDepth = edge ? 0.25 : 0.75;
}
)";

// The second pass passes the depth test on marked pixels only, so the driver skips the blend
// wherever a few neighbouring pixels hold no edge.
const char* BLEND_FS = R"(
vec3 Between(vec2 at) { return textureLod(uFrame, at, 0.0).rgb; }
void main() {
    if (!OnEdge()) {
        fragColor = vec4(centre, 1.0);
        return;
    }
    // Along the edge: square to the brightness gradient, stretched while the edge is nearly
    // level or upright so long stair steps blend over their length.
    vec2 along = vec2(s - n, e - w);
    float reduce = max((n + s + e + w) * 0.25 * REDUCE_MUL, REDUCE_MIN);
    along = clamp(along / (min(abs(along.x), abs(along.y)) + reduce), -SPAN_MAX, SPAN_MAX) * uTexel;
    vec3 near = 0.5 * (Between(uv - along / 6.0) + Between(uv + along / 6.0));
    vec3 wide = 0.5 * near + 0.25 * (Between(uv - along * 0.5) + Between(uv + along * 0.5));
    // The wide blend may reach past the edge into another surface; the near one stays close.
    float l = dot(wide, LUMA);
    fragColor = vec4(l < lo || l > hi ? near : wide, 1.0);
}
)";

}  // namespace

EdgePass::~EdgePass() { Release(); }

void EdgePass::Release() {
    find.Release();
    blend.Release();
    if (vao) glDeleteVertexArrays(1, &vao);
    vao = 0;
}

bool EdgePass::Build(std::string& error) {
    Release();
    const std::string common = EDGE_COMMON;
    if (!find.Build("edge finding shader", EDGE_VS, (common + FIND_FS).c_str(), error)) return false;
    if (!blend.Build("edge blending shader", EDGE_VS, (common + BLEND_FS).c_str(), error)) return false;
    glGenVertexArrays(1, &vao);
    return true;
}

void EdgePass::Run(GLuint frame, int frameWidth, int frameHeight, int width, int height) {
    if (!vao) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(vao);
    for (GlProgram* program : {&find, &blend}) {
        program->Use();
        glUniform1i(program->Location("uFrame"), 0);
        glUniform2f(program->Location("uTexel"), 1.0f / static_cast<float>(frameWidth),
                    1.0f / static_cast<float>(frameHeight));
        glUniform2f(program->Location("uToUv"), 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
        glUniform2i(program->Location("uLast"), frameWidth - 1, frameHeight - 1);
        // Finding writes its marks whatever is there; blending tests its depth (0.5) against them.
        const bool finding = program == &find;
        glDepthFunc(finding ? GL_ALWAYS : GL_GREATER);
        glDepthMask(finding ? GL_TRUE : GL_FALSE);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace eng
