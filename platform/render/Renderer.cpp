#include "platform/render/Renderer.h"

#include "platform/base/Log.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/input/Screen.h"
#include "platform/media/Font.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameTarget.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMeshCache.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Text3D.h"
#include "platform/render/TextureCache.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiSystem.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <typeinfo>

namespace eng {

namespace {

// Lighting is worked out per vertex: the low-poly meshes are flat-shaded, so it is the same
// across each face, and round ones change little between their vertices. A pixel then only
// takes its colour; double-sided meshes carry the colour of their back as well and pick the
// side they show (a program of their own, so single-sided ones carry half as much).
const char* MESH_VS = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iClip0;
layout(location = 3) in vec4 iClip1;
layout(location = 4) in vec4 iClip2;
layout(location = 5) in vec4 iClip3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iUnlit;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uToLight[4];
uniform vec3 uLightColor[4];
out vec4 vFront;
#ifdef DOUBLE_SIDED
out vec4 vBack;
#endif
void main() {
    gl_Position = mat4(iClip0, iClip1, iClip2, iClip3) * vec4(aPosition, 1.0);
    vFront = iColor;
#ifdef DOUBLE_SIDED
    vBack = iColor;
#endif
    if (iUnlit < 0.5) {
        vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
        vec3 front = uAmbient;
        vec3 back = uAmbient;
        for (int i = 0; i < uLightCount; ++i) {
            float facing = dot(n, uToLight[i]);
            front += uLightColor[i] * max(facing, 0.0);
            back += uLightColor[i] * max(-facing, 0.0);
        }
        vFront.rgb *= front;
#ifdef DOUBLE_SIDED
        vBack.rgb *= back;
#endif
    }
}
)";

const char* MESH_FS = R"(
in vec4 vFront;
#ifdef DOUBLE_SIDED
in vec4 vBack;
#endif
out vec4 fragColor;
void main() {
#ifdef DOUBLE_SIDED
    fragColor = gl_FrontFacing ? vFront : vBack;
#else
    fragColor = vFront;
#endif
}
)";

// The mesh shaders with their version line and, for double-sided meshes, the define.
std::string MeshSource(const char* body, bool doubleSided) {
    return std::string("#version 330 core\n") + (doubleSided ? "#define DOUBLE_SIDED\n" : "") + body;
}

// Labels, particles and the UI: coloured, optionally textured quads.
const char* SPRITE_VS = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* SPRITE_FS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uRound;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uRound == 1) {
        // A soft disc across the quad.
        float d = length(vUv * 2.0 - 1.0);
        color.a *= 1.0 - smoothstep(0.55, 1.0, d);
    } else {
        // Pictures are uploaded top row first while v counts from the bottom.
        color *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    }
    if (color.a <= 0.002) discard;
    fragColor = color;
}
)";

const Vec4 NO_CAMERA_CLEAR{0.08f, 0.08f, 0.1f, 1.0f};
// How thin on screen a box may be to pass as a card through its middle.
constexpr float MAX_CARD_THICKNESS_PIXELS = 0.5f;
const Vec3 AMBIENT_WITHOUT_LIGHTS{1.0f, 1.0f, 1.0f};

struct SpriteVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

// The camera's view and projection go with each placement: worked out once per mesh here
// rather than once per vertex by the driver, which a software driver does on its main thread.
MeshInstance MakeInstance(const Mat4& model, const Mat4& viewProjection, const Material& material) {
    MeshInstance inst{};
    const Mat4 clip = viewProjection * model;
    std::memcpy(inst.modelViewProjection, glm::value_ptr(clip), sizeof(inst.modelViewProjection));
    const Mat3 normal = glm::transpose(glm::inverse(Mat3(model)));
    std::memcpy(inst.normal, glm::value_ptr(normal), sizeof(inst.normal));
    std::memcpy(inst.color, glm::value_ptr(material.color), sizeof(inst.color));
    inst.unlit = material.unlit ? 1.0f : 0.0f;
    return inst;
}

// Planes of the view volume (inside: dot(plane.xyz, p) + plane.w >= 0).
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
        const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    bool Sees(Vec3 center, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
        return true;
    }
};

struct SceneContents {
    std::vector<MeshRenderer*> meshes;
    std::vector<Text3D*> labels;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> particles;
};

// What the renderer takes from a component, worked out once for each type of component: the
// scene holds thousands, most of which it never draws, and casting each of them every frame
// costs more than the drawing itself on a software driver.
class ComponentKinds {
public:
    enum class Kind : std::int32_t { Other = 0, Mesh = 1, Label = 2, Light = 3, Particles = 4 };

    Kind Of(Component& c) {
        const std::type_info* type = &typeid(c);
        // A type has one type_info in a program; comparing names is only the slow way round.
        for (const auto& [known, kind] : kinds)
            if (known == type) return kind;
        Kind kind = Kind::Other;
        if (dynamic_cast<MeshRenderer*>(&c)) kind = Kind::Mesh;
        else if (dynamic_cast<Text3D*>(&c)) kind = Kind::Label;
        else if (dynamic_cast<Light*>(&c)) kind = Kind::Light;
        else if (dynamic_cast<ParticleSystem*>(&c)) kind = Kind::Particles;
        kinds.emplace_back(type, kind);
        return kind;
    }

private:
    std::vector<std::pair<const std::type_info*, Kind>> kinds;
};

void Gather(const SceneObject& object, ComponentKinds& kinds, SceneContents& out) {
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
    for (const auto& c : object.Components()) {
        if (c->IsDestroyed() || !c->Enabled()) continue;
        Component* raw = c.get();
        switch (kinds.Of(*raw)) {
            case ComponentKinds::Kind::Mesh: out.meshes.push_back(static_cast<MeshRenderer*>(raw)); break;
            case ComponentKinds::Kind::Label: out.labels.push_back(static_cast<Text3D*>(raw)); break;
            case ComponentKinds::Kind::Light: out.lights.push_back(static_cast<Light*>(raw)); break;
            case ComponentKinds::Kind::Particles: out.particles.push_back(static_cast<ParticleSystem*>(raw)); break;
            case ComponentKinds::Kind::Other: break;
        }
    }
    for (const auto& child : object.Children()) Gather(*child, kinds, out);
}

}  // namespace

// Everything that exists only while a GL context does.
class RendererGl {
public:
    GlProgram meshPrograms[2];  // single-sided, double-sided
    GlProgram spriteProgram;
    GpuMeshCache meshes;
    TextureCache textures;
    ComponentKinds kinds;
    FrameTarget target;
    GLuint spriteVao = 0, spriteVbo = 0;
    std::size_t spriteCapacity = 0;
    std::set<GLenum> reportedErrors;
    std::uint64_t frames = 0;
    bool warnedNoCamera = false;
    // The UI of the last frame, in its pixels: runs of quads with one picture each.
    struct UiRun {
        GLuint texture;
        std::size_t first, count;
    };
    struct {
        std::vector<SpriteVertex> vertices;
        std::vector<UiRun> runs;
        int width = 0, height = 0;
    } ui;

    PixelCounter pixels;

    ~RendererGl() {
        pixels.Release();
        if (spriteVao) glDeleteVertexArrays(1, &spriteVao);
        if (spriteVbo) glDeleteBuffers(1, &spriteVbo);
    }

    bool Build(std::string& error) {
        for (bool doubleSided : {false, true})
            if (!meshPrograms[doubleSided].Build(doubleSided ? "double-sided mesh shader" : "mesh shader",
                                                 MeshSource(MESH_VS, doubleSided).c_str(),
                                                 MeshSource(MESH_FS, doubleSided).c_str(), error))
                return false;
        if (!spriteProgram.Build("sprite shader", SPRITE_VS, SPRITE_FS, error)) return false;
        glGenVertexArrays(1, &spriteVao);
        glGenBuffers(1, &spriteVbo);
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        const GLsizei stride = sizeof(SpriteVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
        glBindVertexArray(0);
        return true;
    }

    // Puts `vertices` in the sprite buffer (a fresh one, so a frame still being drawn keeps
    // its own) and leaves the sprite vertex array bound for drawing ranges of them.
    void UploadSprites(const std::vector<SpriteVertex>& vertices) {
        glBindVertexArray(spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
        spriteCapacity = std::max(spriteCapacity, vertices.size());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity * sizeof(SpriteVertex)), nullptr,
                     GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices.size() * sizeof(SpriteVertex)),
                        vertices.data());
    }

    void DrawSprites(const std::vector<SpriteVertex>& vertices) {
        if (vertices.empty()) return;
        UploadSprites(vertices);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        glBindVertexArray(0);
    }

    // The mesh program for one sidedness, with back faces culled unless they show.
    void UseMeshProgram(bool doubleSided) {
        meshPrograms[doubleSided].Use();
        if (doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
    }

    // The UI over the bound framebuffer, stretched over its viewport.
    void DrawUi() {
        if (ui.runs.empty()) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        spriteProgram.Use();
        const Mat4 ortho =
            glm::ortho(0.0f, static_cast<float>(ui.width), 0.0f, static_cast<float>(ui.height), -1.0f, 1.0f);
        glUniformMatrix4fv(spriteProgram.Location("uMatrix"), 1, GL_FALSE, glm::value_ptr(ortho));
        glUniform1i(spriteProgram.Location("uRound"), 0);
        glUniform1i(spriteProgram.Location("uTexture"), 0);
        glActiveTexture(GL_TEXTURE0);
        // One upload for the whole UI, one draw per picture.
        UploadSprites(ui.vertices);
        for (const UiRun& run : ui.runs) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
        }
        glBindVertexArray(0);
    }

    // The kept frame into `framebuffer` at the given size, with the UI where it goes on top.
    void Show(GLuint framebuffer, int width, int height) {
        if (!target.HasFrame()) return;
        target.ShowInto(framebuffer, width, height);
        if (!target.UiWithScene()) DrawUi();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    void ReportErrors() {
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
            if (reportedErrors.insert(e).second)
                Log::Error("OpenGL error " + std::to_string(static_cast<unsigned>(e)) + " while drawing a frame");
    }
};

namespace {

void AddQuad(std::vector<SpriteVertex>& out, const Vec3 corner[4], Vec2 uvMin, Vec2 uvMax, Vec4 color) {
    // Corners: bottom-left, bottom-right, top-right, top-left.
    const Vec2 uv[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back({corner[i].x, corner[i].y, corner[i].z, uv[i].x, uv[i].y, color.x, color.y, color.z, color.w});
}

void AddLabel(std::vector<SpriteVertex>& out, const Text3D& label, const Camera& camera) {
    const Mat4 toWorld = label.PlaneToWorld(&camera);
    for (const GlyphQuad& q : label.LocalGlyphs()) {
        const Vec3 corner[4] = {Vec3(toWorld * Vec4(q.min.x, q.min.y, 0, 1)), Vec3(toWorld * Vec4(q.max.x, q.min.y, 0, 1)),
                                Vec3(toWorld * Vec4(q.max.x, q.max.y, 0, 1)), Vec3(toWorld * Vec4(q.min.x, q.max.y, 0, 1))};
        AddQuad(out, corner, q.uvMin, q.uvMax, label.Color());
    }
}

}  // namespace

Renderer::Renderer() {
    hook = Engine::Get().AddHook(FramePhase::Render, [this] { RenderFrame(); });
}

Renderer::~Renderer() {
    if (Engine::Exists()) Engine::Get().RemoveHook(hook);
    // Without a current context the GL objects cannot be freed; the window releases them
    // before it destroys its context, so this only matters when it did not.
    if (gl) {
        Log::Warning("Renderer destroyed while its GL objects were still attached");
        (void)gl.release();  // leaked on purpose: the context is gone
    }
}

bool Renderer::AttachGl() {
    if (gl) return true;
    auto made = std::make_unique<RendererGl>();
    std::string error;
    if (!made->Build(error)) {
        Log::Error("Cannot prepare drawing: " + error);
        return false;
    }
    gl = std::move(made);
    const auto* driver = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    driverSmoothing = AntiAliasingFor(driver ? driver : "");
    driverInSoftware = DrawsInSoftware(driver ? driver : "");
    return true;
}

void Renderer::ReleaseGl() { gl.reset(); }

void Renderer::RenderFrame() {
    if (!gl) return;
    stats = Stats{};
    const std::uint64_t uploadsBefore = gl->textures.Uploads();
    const int width = Screen::Width();
    const int height = Screen::Height();
    if (!gl->target.Prepare(width, height, Smoothing())) return;
    gl->target.BeginScene();

    Camera* camera = Camera::Main();
    stats.hadCamera = camera != nullptr;
    const Vec4 clear = camera ? camera->ClearColor() : NO_CAMERA_CLEAR;
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glFrontFace(GL_CW);  // front faces wind clockwise on screen (see Mesh.h)
    glCullFace(GL_BACK);

    gl->pixels.SetTarget(countedObject, countedWithout);
    const bool counting = gl->pixels.BeginFrame(gl->frames) && camera;
    if (camera) {
        gl->warnedNoCamera = false;
        SceneContents contents;
        for (const auto& root : Scene::Active().Roots()) Gather(*root, gl->kinds, contents);
        const Mat4 view = camera->ViewMatrix();
        const Mat4 viewProjection = camera->ProjectionMatrix() * view;
        const Frustum frustum(viewProjection);
        // Screen pixels per world unit at clip w 1 (perspective: at depth 1).
        const float pixelsPerUnit = camera->ProjectionMatrix()[1][1] * static_cast<float>(height) * 0.5f;
        // The edge pass spreads every outline over about a pixel, so there a coarser round shape
        // may stand in while its outline strays half as far again: a software driver spends its
        // main thread on every triangle, and the small round things (fish, their eyes, bushes)
        // make most of them.
        const float outlineSlack = gl->target.Smoothing() == AntiAliasing::EdgePass ? 1.5f : 1.0f;

        // Lights: up to four, the first one's ambient colour; an unlit look without any.
        Vec3 ambient = AMBIENT_WITHOUT_LIGHTS;
        std::vector<Vec3> toLight, lightColor;
        for (Light* light : contents.lights) {
            if (toLight.empty()) ambient = light->AmbientColor();
            if (static_cast<int>(toLight.size()) == Light::MAX_LIGHTS) break;
            toLight.push_back(-light->Direction());
            lightColor.push_back(light->Color() * light->Intensity());
        }
        for (GlProgram& program : gl->meshPrograms) {
            program.Use();
            glUniform3fv(program.Location("uAmbient"), 1, glm::value_ptr(ambient));
            glUniform1i(program.Location("uLightCount"), static_cast<GLint>(toLight.size()));
            if (!toLight.empty()) {
                glUniform3fv(program.Location("uToLight"), static_cast<GLsizei>(toLight.size()),
                             glm::value_ptr(toLight[0]));
                glUniform3fv(program.Location("uLightColor"), static_cast<GLsizei>(lightColor.size()),
                             glm::value_ptr(lightColor[0]));
            }
        }

        // Opaque meshes, one instanced draw per mesh (and sidedness), nearest first and each
        // batch's placements nearest first: what is hidden behind them then fails the depth
        // test before it is shaded.
        struct Placed {
            float depth;
            MeshInstance instance;
        };
        struct Batch {
            std::shared_ptr<const Mesh> mesh;
            bool doubleSided = false;
            float nearest = std::numeric_limits<float>::max();
            std::vector<Placed> placed;
        };
        std::vector<Batch> opaque;
        std::map<std::pair<const Mesh*, bool>, std::size_t> batchOf;
        struct Blended {
            float depth;
            MeshRenderer* mesh;  // nullptr: the label
            Text3D* label;
            Mat4 model;
            const std::shared_ptr<const Mesh>* drawn;
        };
        std::vector<Blended> blended;
        for (MeshRenderer* r : contents.meshes) {
            const auto& mesh = r->GetMesh();
            if (!mesh || mesh->Indices().empty()) continue;
            const Mat4& model = r->GameObject().LocalToWorld();
            const Vec3 center = Vec3(model * Vec4(mesh->BoundsCenter(), 1));
            // How long the mesh's own x, y and z come out in the world.
            const Vec3 extent(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
            const float radius = mesh->BoundingRadius() * std::max({extent.x, extent.y, extent.z});
            if (!frustum.Sees(center, radius)) {
                ++stats.meshesCulled;
                continue;
            }
            ++stats.meshesDrawn;
            // Small on screen, a round primitive passes in a coarser version.
            const float w = (viewProjection * Vec4(center, 1)).w;
            const float pixels = w > radius ? radius * pixelsPerUnit / w : std::numeric_limits<float>::max();
            const auto& drawn = Mesh::ForScreenRadius(mesh, pixels / outlineSlack);
            const float depth = (view * Vec4(center, 1)).z;
            const Material& material = r->GetMaterial();
            if (material.transparent || material.color.w < 1.0f) {
                blended.push_back({depth, r, nullptr, model, &drawn});
                continue;
            }
            const std::shared_ptr<const Mesh>* shown = &drawn;
            bool doubleSided = material.doubleSided;
            if (mesh->CardAcross(0) && w > radius) {
                // A box at most half a pixel thick on screen, even at its nearest, passes as a
                // card through its middle: its outline moves by a quarter of a pixel at most, and
                // 2 triangles stand in for 12.
                const int thin = extent.x <= extent.y && extent.x <= extent.z ? 0 : extent.y <= extent.z ? 1 : 2;
                if (extent[thin] * pixelsPerUnit / (w - radius) <= MAX_CARD_THICKNESS_PIXELS) {
                    shown = &mesh->CardAcross(thin);
                    doubleSided = true;
                }
            }
            const auto [at, added] = batchOf.try_emplace({shown->get(), doubleSided}, opaque.size());
            if (added) opaque.push_back({*shown, doubleSided, depth, {}});
            Batch& batch = opaque[at->second];
            batch.nearest = std::min(batch.nearest, depth);
            batch.placed.push_back({depth, MakeInstance(model, viewProjection, material)});
            if (counting && gl->pixels.Holds(r)) gl->pixels.Add({*shown, doubleSided, batch.placed.back().instance});
        }
        std::sort(opaque.begin(), opaque.end(), [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        // The counted object alone, depth only, into the query of what it covers; the opaque
        // pass draws it again at the same depth, so the picture is the same.
        const auto drawCounted = [this](const PixelCounter::Draw& d) {
            gl->UseMeshProgram(d.doubleSided);
            gl->meshes.Draw(d.mesh, &d.instance, 1);
        };
        if (counting) gl->pixels.CountCovered(drawCounted);
        std::vector<MeshInstance> run;
        const bool inParts = HandsOverInParts();
        long unflushed = 0;  // triangles handed over since the last flush
        for (Batch& batch : opaque) {
            std::sort(batch.placed.begin(), batch.placed.end(),
                      [](const Placed& a, const Placed& b) { return a.depth < b.depth; });
            run.clear();
            for (const Placed& p : batch.placed) run.push_back(p.instance);
            gl->UseMeshProgram(batch.doubleSided);
            gl->meshes.Draw(batch.mesh, run.data(), run.size());
            ++stats.drawCalls;
            const auto triangles = static_cast<long>(run.size() * batch.mesh->Indices().size() / 3);
            stats.trianglesDrawn += triangles;
            unflushed += triangles;
            if (inParts && unflushed >= TRIANGLES_PER_PART) {
                glFlush();
                ++stats.partsHandedOver;
                unflushed = 0;
            }
        }

        if (counting) gl->pixels.CountVisible(drawCounted);

        // Transparent meshes and labels, farthest first, without writing depth.
        for (Text3D* label : contents.labels) {
            if (label->Text().empty()) continue;
            const Vec3 at = label->GameObject().Position();
            blended.push_back({(view * Vec4(at, 1)).z, nullptr, label, Mat4(1), nullptr});
        }
        std::stable_sort(blended.begin(), blended.end(),
                         [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
        glDepthMask(GL_FALSE);
        std::vector<SpriteVertex> sprites;
        for (std::size_t i = 0; i < blended.size();) {
            if (blended[i].mesh) {
                // Neighbours in depth order that share a mesh go in one draw.
                const auto& mesh = *blended[i].drawn;
                const bool doubleSided = blended[i].mesh->GetMaterial().doubleSided;
                run.clear();
                std::size_t j = i;
                for (; j < blended.size() && blended[j].mesh && *blended[j].drawn == mesh &&
                       blended[j].mesh->GetMaterial().doubleSided == doubleSided;
                     ++j)
                    run.push_back(MakeInstance(blended[j].model, viewProjection, blended[j].mesh->GetMaterial()));
                gl->UseMeshProgram(doubleSided);
                gl->meshes.Draw(mesh, run.data(), run.size());
                ++stats.drawCalls;
                stats.trianglesDrawn += static_cast<long>(run.size() * mesh->Indices().size() / 3);
                i = j;
            } else {
                sprites.clear();
                std::size_t j = i;
                for (; j < blended.size() && !blended[j].mesh; ++j) {
                    AddLabel(sprites, *blended[j].label, *camera);
                    ++stats.labelsDrawn;
                }
                gl->spriteProgram.Use();
                glUniformMatrix4fv(gl->spriteProgram.Location("uMatrix"), 1, GL_FALSE, glm::value_ptr(viewProjection));
                glUniform1i(gl->spriteProgram.Location("uRound"), 0);
                glUniform1i(gl->spriteProgram.Location("uTexture"), 0);
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, gl->textures.Get(&Font::Default().Atlas()));
                glDisable(GL_CULL_FACE);
                gl->DrawSprites(sprites);
                ++stats.drawCalls;
                i = j;
            }
        }

        // Particles: soft discs facing the camera, farthest first, over everything drawn so far.
        struct Spot {
            float depth;
            const Particle* particle;
        };
        std::vector<Spot> spots;
        for (ParticleSystem* system : contents.particles)
            for (const Particle& p : system->Particles())
                if (p.size > 0 && p.color.w > 0) spots.push_back({(view * Vec4(p.position, 1)).z, &p});
        std::erase_if(spots, [&](const Spot& s) { return s.depth < camera->NearClipPlane(); });
        if (!spots.empty()) {
            std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.depth > b.depth; });
            const Quat facing = camera->GameObject().Rotation();
            const Vec3 right = facing * Vec3(0.5f, 0, 0);
            const Vec3 up = facing * Vec3(0, 0.5f, 0);
            sprites.clear();
            sprites.reserve(spots.size() * 6);
            for (const Spot& s : spots) {
                const Particle& p = *s.particle;
                const Vec3 r = right * p.size, u = up * p.size;
                const Vec3 corner[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
                AddQuad(sprites, corner, Vec2(0), Vec2(1), p.color);
            }
            gl->spriteProgram.Use();
            glUniformMatrix4fv(gl->spriteProgram.Location("uMatrix"), 1, GL_FALSE, glm::value_ptr(viewProjection));
            glUniform1i(gl->spriteProgram.Location("uRound"), 1);
            glDisable(GL_CULL_FACE);
            gl->DrawSprites(sprites);
            ++stats.drawCalls;
            stats.particlesDrawn = static_cast<int>(spots.size());
        }
        glDepthMask(GL_TRUE);
    } else if (!gl->warnedNoCamera) {
        gl->warnedNoCamera = true;
        Log::Warning("No active camera tagged MainCamera: only the UI is drawn");
    }

    // The UI over everything, in screen pixels. It is kept for showing the frame: with the
    // edge pass it goes on top of the smoothed picture then, so its pictures stay crisp.
    gl->ui.vertices.clear();
    gl->ui.runs.clear();
    gl->ui.width = width;
    gl->ui.height = height;
    if (UiSystem* ui = Engine::Get().FindService<UiSystem>()) {
        const UiDrawList list = ui->BuildDrawList();
        gl->ui.vertices.reserve(list.quads.size() * 6);
        for (const UiQuad& q : list.quads) {
            const Vec3 corner[4] = {{q.min.x, q.min.y, 0}, {q.max.x, q.min.y, 0}, {q.max.x, q.max.y, 0},
                                    {q.min.x, q.max.y, 0}};
            AddQuad(gl->ui.vertices, corner, q.uvMin, q.uvMax, q.color);
        }
        // One draw per run of quads with the same picture.
        for (std::size_t i = 0; i < list.quads.size();) {
            std::size_t j = i + 1;
            while (j < list.quads.size() && list.quads[j].image == list.quads[i].image) ++j;
            gl->ui.runs.push_back({gl->textures.Get(list.quads[i].image), i * 6, (j - i) * 6});
            i = j;
        }
        stats.uiQuadsDrawn = static_cast<int>(list.quads.size());
        stats.drawCalls += static_cast<int>(gl->ui.runs.size());
    }
    if (gl->target.UiWithScene()) gl->DrawUi();

    gl->target.EndFrame();
    stats.texturesUploaded = static_cast<int>(gl->textures.Uploads() - uploadsBefore);
    gl->textures.EndFrame();
    if (++gl->frames % 600 == 0) gl->meshes.Prune();
    gl->ReportErrors();
}

void Renderer::PresentToWindow(int windowWidth, int windowHeight) {
    if (!gl) return;
    gl->Show(0, windowWidth, windowHeight);
}

std::optional<PixelCounter::Counts> Renderer::CountedPixels() const {
    if (!gl) return std::nullopt;
    return gl->pixels.Last();
}

AntiAliasing Renderer::FrameSmoothing() const { return gl ? gl->target.Smoothing() : AntiAliasing::None; }

std::shared_ptr<Image> Renderer::ReadFrame() const {
    if (!gl || !gl->target.HasFrame()) return nullptr;
    const int width = gl->target.Width(), height = gl->target.Height();
    // The frame as it is shown, into buffers of their own like the window's.
    GLuint fbo = 0, buffers[2] = {0, 0};
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    gl->Show(fbo, width, height);

    auto image = std::make_shared<Image>();
    image->width = width;
    image->height = height;
    image->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint8_t> rows(image->rgba.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(2, buffers);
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
