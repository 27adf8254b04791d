/*
 * Checks the built-in mesh shapes and the reading of meshes, lights and templates from JSON. The
 * Mesh tests measure geometry directly: winding, closed surfaces, bounding radii, the coarser
 * versions and the flat cards of the box. The MeshRenderer tests pass field text through Load or
 * LoadError, so success is read from the component and refusal from the text of the ContentError.
 * Tests that need files write them into a TempContent folder, which becomes the resource root, and
 * they make their Engine before it because the engine has a say in that root too.
 */
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

using namespace eng;

namespace {

// A content folder of its own for one test.
struct TempContent {
    std::filesystem::path root;
    // Usable only inside a running test: current_test_info() is null outside one, and the test's
    // name is part of the folder's.
    TempContent() {
        root = std::filesystem::temp_directory_path() /
               ("ff_render_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut off can leave a folder of the same name behind; its old files must
        // not satisfy a load that should fail.
        std::filesystem::remove_all(root);
        // An ofstream does not create folders, so without this one the files written under Mesh/
        // would silently not exist.
        std::filesystem::create_directories(root / "Mesh");
        Resources::SetRoot(root);
    }
    ~TempContent() { std::filesystem::remove_all(root); }
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the next load reads it.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root / relative) << text;
    }
};

// The second argument of Fields is the place that error messages name; the table of bad fields
// below looks for exactly this text. Malformed JSON throws from parse and never reaches
// LoadFields.
void Load(MeshRenderer& r, const char* text) {
    const nlohmann::json j = nlohmann::json::parse(text);
    r.LoadFields(Fields(j, "Prefab/Thing.json: Thing (MeshRenderer)"));
}

// An empty result means the fields were accepted. Only ContentError is caught, so an exception of
// another type escapes and fails the test.
std::string LoadError(const char* text) {
    MeshRenderer r;
    try {
        Load(r, text);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Every face of a convex shape around the origin turns away from the centre.
void ExpectFacesOutwards(const Mesh& mesh, const std::string& what) {
    // The loops read indices in threes up to k + 2. A failed ASSERT returns from this function
    // only; the calling test goes on with its next shape.
    ASSERT_EQ(mesh.Indices().size() % 3, 0u) << what;
    ASSERT_EQ(mesh.Positions().size(), mesh.Normals().size()) << what;
    for (std::size_t k = 0; k < mesh.Indices().size(); k += 3) {
        const Vec3 a = mesh.Positions()[mesh.Indices()[k]];
        const Vec3 b = mesh.Positions()[mesh.Indices()[k + 1]];
        const Vec3 c = mesh.Positions()[mesh.Indices()[k + 2]];
        const Vec3 face = glm::cross(b - a, c - a);
        // The centre of the triangle serves as the outward direction, which holds only because the
        // origin lies inside the shape. A triangle without area has a zero cross product and fails
        // as well.
        EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f) << what << " triangle " << k / 3;
    }
    // Closed: every edge between two corners is walked once each way, by the two triangles on
    // either side of it (corners compared by where they are: seams repeat them).
    const auto key = [](Vec3 p) {
        // Rounds to steps of 0.0001, so 0.5 becomes 5000 and float noise between repeated seam
        // corners disappears.
        return std::array<long, 3>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> walked;
    for (std::size_t k = 0; k < mesh.Indices().size(); ++k) {
        // Steps around one triangle: indices 3, 4, 5 are followed by 4, 5, 3.
        const std::size_t next = k % 3 == 2 ? k - 2 : k + 1;
        ++walked[{key(mesh.Positions()[mesh.Indices()[k]]), key(mesh.Positions()[mesh.Indices()[next]])}];
    }
    int open = 0;
    for (const auto& [edge, times] : walked) {
        const auto back = walked.find({edge.second, edge.first});
        // A hole leaves an edge without its way back, and a triangle wound the wrong way walks its
        // neighbour's edge a second time in the same direction.
        if (times != 1 || back == walked.end() || back->second != 1) ++open;
    }
    EXPECT_EQ(open, 0) << what;
    // An empty mesh would pass all the checks above, as their loops would have nothing to visit.
    EXPECT_GE(mesh.Indices().size() / 3, 8u) << what;
}

TEST(Mesh, PrimitivesAreClosedAndFaceOutwards) {
    for (const char* name : {"box", "sphere", "cylinder", "capsule"}) {
        auto mesh = Mesh::Primitive(name);
        ASSERT_TRUE(mesh) << name;
        ExpectFacesOutwards(*mesh, name);
        for (const auto& detail : mesh->Details())
            ExpectFacesOutwards(*detail.mesh, std::string(name) + " with " +
                                                  std::to_string(detail.mesh->Indices().size() / 3) + " triangles");
    }
    auto box = Mesh::Primitive("box");
    // Half the diagonal of a unit cube: the corner (0.5, 0.5, 0.5) is about 0.866 from the centre.
    EXPECT_NEAR(box->BoundingRadius(), std::sqrt(3.0f) / 2, 1e-5f);
    EXPECT_NEAR(Mesh::Primitive("sphere")->BoundingRadius(), 0.5f, 1e-5f);
    // The rim is farthest out: 0.5 sideways and 1 up give sqrt(0.25 + 1). The capsule's tip is at
    // 0.5 of straight side plus 0.5 of cap.
    EXPECT_NEAR(Mesh::Primitive("cylinder")->BoundingRadius(), std::sqrt(1.25f), 1e-4f);
    EXPECT_NEAR(Mesh::Primitive("capsule")->BoundingRadius(), 1.0f, 1e-4f);

    // The flat ones face +y (plane, 10 x 10) and -z (quad, 1 x 1).
    for (const auto& [name, normal, radius] :
         {std::tuple{"plane", Vec3(0, 1, 0), std::sqrt(50.0f)}, std::tuple{"quad", Vec3(0, 0, -1), std::sqrt(0.5f)}}) {
        auto mesh = Mesh::Primitive(name);
        ASSERT_TRUE(mesh);
        // A flat shape has an open rim, so ExpectFacesOutwards cannot judge it; here each
        // triangle's winding is compared with the one expected direction.
        for (std::size_t k = 0; k < mesh->Indices().size(); k += 3) {
            const Vec3 a = mesh->Positions()[mesh->Indices()[k]];
            const Vec3 face = glm::normalize(glm::cross(mesh->Positions()[mesh->Indices()[k + 1]] - a,
                                                        mesh->Positions()[mesh->Indices()[k + 2]] - a));
            EXPECT_NEAR(glm::dot(face, normal), 1.0f, 1e-5f) << name;
        }
        EXPECT_NEAR(mesh->BoundingRadius(), radius, 1e-4f) << name;
    }
    // An unknown name gives null, not an error.
    EXPECT_EQ(Mesh::Primitive("cube"), nullptr);
    EXPECT_EQ(Mesh::Primitive("box"), box) << "primitives are shared";
}

// How far inside the true round shape a point lies (negative outside).
float Inside(const std::string& shape, Vec3 p) {
    if (shape == "sphere") return 0.5f - glm::length(p);
    // Distance to the nearest point of the axis between the two cap centres. For (0, 0.9, 0) that
    // point is (0, 0.5, 0), 0.4 away, so the result is 0.1.
    if (shape == "capsule") return 0.5f - glm::length(p - Vec3(0, std::clamp(p.y, -0.5f, 0.5f), 0));
    // The nearer of wall and end cap decides: (0.3, 0.9, 0) is 0.2 from the wall and 0.1 from the
    // cap, so 0.1.
    return std::min(0.5f - glm::length(Vec2(p.x, p.z)), 1.0f - std::abs(p.y));  // cylinder
}

TEST(Mesh, CoarserRoundShapesStayWithinHalfAPixelWhereTheyStandIn) {
    for (const std::string shape : {"sphere", "capsule", "cylinder"}) {
        const auto full = Mesh::Primitive(shape);
        ASSERT_FALSE(full->Details().empty()) << shape;
        std::size_t finer = full->Indices().size();
        // Starts above every limit so that the first coarser version passes; after that, both
        // triangle count and limit must fall strictly from one version to the next.
        float finerPixels = std::numeric_limits<float>::max();
        for (const auto& detail : full->Details()) {
            const Mesh& coarse = *detail.mesh;
            const std::string what = shape + " with " + std::to_string(coarse.Indices().size() / 3) + " triangles";
            EXPECT_LT(coarse.Indices().size(), finer) << what << ": coarser than the one before";
            EXPECT_LT(detail.maxPixels, finerPixels) << what << ": stands in only while smaller";
            // The corners stand out of the round surface, the faces dip into it: the point of any
            // face farthest from the surface either way, found on a fine grid over each
            // triangle, seen at the largest size this version is drawn at.
            float inside = 0, outside = 0;
            // The grid covers corners and edges too, 861 points for each triangle. The casts to
            // float matter: in whole numbers i / STEPS would be 0 until the last step.
            for (std::size_t k = 0; k < coarse.Indices().size(); k += 3) {
                const Vec3 a = coarse.Positions()[coarse.Indices()[k]];
                const Vec3 b = coarse.Positions()[coarse.Indices()[k + 1]];
                const Vec3 c = coarse.Positions()[coarse.Indices()[k + 2]];
                constexpr int STEPS = 40;
                for (int i = 0; i <= STEPS; ++i)
                    for (int j = 0; i + j <= STEPS; ++j) {
                        const Vec3 p = a + (b - a) * (float(i) / STEPS) + (c - a) * (float(j) / STEPS);
                        inside = std::max(inside, Inside(shape, p));
                        outside = std::max(outside, -Inside(shape, p));
                    }
            }
            EXPECT_GT(inside, 0.0f) << what;
            EXPECT_GT(outside, 0.0f) << what << ": the outline strays to both sides, half as far";
            // Turns a length in mesh units into pixels: the full mesh's bounding radius covers
            // maxPixels on screen. For a sphere of radius 0.5, a stray of 0.006 at a limit of 30
            // pixels is 0.36 pixels.
            const float pixels = std::max(inside, outside) / full->BoundingRadius() * detail.maxPixels;
            EXPECT_LE(pixels, 0.375f + 0.01f) << what;
            // A limit set too low would look fine but keep the finer mesh in use longer than
            // needed, so the error must also come close to what is allowed.
            EXPECT_GT(pixels, 0.3f) << what << ": stands in for as long as it may";
            finer = coarse.Indices().size();
            finerPixels = detail.maxPixels;
        }
    }
}

TEST(Mesh, ScreenRadiusPicksTheCoarsestVersionThatPasses) {
    const auto sphere = Mesh::Primitive("sphere");
    const auto& details = sphere->Details();
    // The table below reads details[1].
    ASSERT_GE(details.size(), 2u);
    // The radii run down past the limits. A limit is inclusive: exactly details[0].maxPixels
    // already picks that version, one percent more does not. If there is a third version, its
    // limit has to lie below 99% of the second's.
    const struct {
        float pixels;
        const Mesh* expected;
    } cases[] = {
        {1e6f, sphere.get()},
        {details[0].maxPixels * 1.01f, sphere.get()},
        {details[0].maxPixels, details[0].mesh.get()},
        {details[1].maxPixels * 1.01f, details[0].mesh.get()},
        {details[1].maxPixels * 0.99f, details[1].mesh.get()},
        {details.back().maxPixels * 0.5f, details.back().mesh.get()},
        {0, details.back().mesh.get()},
    };
    for (const auto& c : cases) EXPECT_EQ(Mesh::ForScreenRadius(sphere, c.pixels).get(), c.expected) << c.pixels;
    const auto box = Mesh::Primitive("box");
    EXPECT_TRUE(box->Details().empty());
    EXPECT_EQ(Mesh::ForScreenRadius(box, 0.1f), box) << "a mesh without coarser versions stays itself";
}

TEST(Mesh, OnlyTheBoxHasCardsThroughItsMiddleFacingAlongEachAxis) {
    const auto box = Mesh::Primitive("box");
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        const auto& card = box->CardAcross(axis);
        ASSERT_TRUE(card);
        EXPECT_EQ(card->Indices().size(), 6u);
        for (std::size_t v = 0; v < card->Positions().size(); ++v) {
            const Vec3 p = card->Positions()[v];
            EXPECT_FLOAT_EQ(p[axis], 0) << "in the middle";
            // The remainder wraps round to the other two axes: for axis 2 they are 0 and 1.
            // Corners lie on both sides of the middle, hence the absolute value, while the normal
            // below must point along the positive axis.
            EXPECT_FLOAT_EQ(std::abs(p[(axis + 1) % 3]), 0.5f) << "as wide as the box";
            EXPECT_FLOAT_EQ(std::abs(p[(axis + 2) % 3]), 0.5f);
            EXPECT_FLOAT_EQ(card->Normals()[v][axis], 1);
        }
    }
    for (const char* other : {"sphere", "cylinder", "capsule", "plane", "quad"})
        for (int axis = 0; axis < 3; ++axis) EXPECT_FALSE(Mesh::Primitive(other)->CardAcross(axis)) << other;
}

TEST(MeshRenderer, InlineMeshesAreCheckedAndSharedByCopies) {
    Engine engine;
    // Two triangles share the corners 0 and 1. Flat shading needs its own corners for each
    // triangle, so the four vertices become six positions.
    const char* wedge = R"({"vertices": [[0,0,0],[0,1,0],[1,0,0],[0,0,1]], "triangles": [0,1,2, 0,3,1],
                            "color": [1, 0, 0], "unlit": true})";
    MeshRenderer a, b;
    Load(a, wedge);
    Load(b, wedge);
    ASSERT_TRUE(a.GetMesh());
    EXPECT_EQ(a.GetMesh(), b.GetMesh()) << "copies of one template draw one mesh, so they batch";
    EXPECT_EQ(a.GetMesh()->Indices().size(), 6u);
    // Without normals each triangle is shaded flat with its own face normal.
    EXPECT_EQ(a.GetMesh()->Positions().size(), 6u);
    // The first triangle runs (0,0,0), (0,1,0), (1,0,0), and the cross product of its sides is (0,
    // 0, -1).
    EXPECT_NEAR(glm::dot(a.GetMesh()->Normals()[0], Vec3(0, 0, -1)), 1.0f, 1e-5f);
    EXPECT_TRUE(a.GetMaterial().unlit);
    EXPECT_FALSE(a.GetMaterial().transparent);
    // A colour of three numbers is opaque: the fourth becomes 1.
    EXPECT_EQ(a.Color(), Vec4(1, 0, 0, 1));

    // Each expected text is a part of the message. "triangle index 2" counts places in the
    // triangles list from 0: in [0,1,3] the 3 stands at place 2, and three vertices allow only 0
    // to 2.
    const struct {
        const char* text;
        const char* expected;
    } bad[] = {
        {R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,3]})", "triangle index 2"},
        {R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1]})", "3 vertex indices per triangle"},
        {R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,1.5]})", "triangle index 2"},
        {R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]]})", "\"triangles\""},
        {R"({"vertices": [[0,0,0],[0,1,0]], "triangles": [0,1,0]})", "at least 3 vertices"},
        {R"({"vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2], "normals": [[0,0,1]]})", "one normal per vertex"},
        {R"({"mesh": "box", "vertices": [[0,0,0],[0,1,0],[1,0,0]], "triangles": [0,1,2]})", "either"},
        {R"({"mesh": "box", "color": "red"})", "\"color\""},
        {R"({"mesh": 3})", "\"mesh\""},
    };
    // A message has to name both the place the fields came from and what is wrong with them.
    for (const auto& [text, expected] : bad) {
        const std::string error = LoadError(text);
        EXPECT_NE(error.find("Prefab/Thing.json: Thing (MeshRenderer)"), std::string::npos) << text << " -> " << error;
        EXPECT_NE(error.find(expected), std::string::npos) << text << " -> " << error;
    }
}

TEST(MeshRenderer, MeshFilesLoadOnceAndBrokenOnesAreNamed) {
    Engine engine;  // first: the content root is the engine's
    TempContent content;
    content.Write("Mesh/Ramp.json", R"({"vertices": [[0,0,0],[0,1,1],[1,0,0],[1,1,1]],
                                        "triangles": [0,1,2, 2,1,3]})");
    content.Write("Mesh/Broken.json", R"({"vertices": [[0,0,0],[0,1,1],[1,0,0]], "triangles": [0,1,7]})");
    content.Write("Mesh/NotJson.json", "{vertices");
    MeshRenderer a, b;
    Load(a, R"({"mesh": "Mesh/Ramp"})");
    Load(b, R"({"mesh": "Ramp"})");
    ASSERT_TRUE(a.GetMesh());
    // The name with and without the Mesh/ folder leads to the same mesh object, not to two equal
    // ones.
    EXPECT_EQ(a.GetMesh(), b.GetMesh());
    EXPECT_EQ(a.GetMesh()->Indices().size(), 6u);

    EXPECT_NE(LoadError(R"({"mesh": "Broken"})").find("Broken.json"), std::string::npos);
    // The second load of the same broken file must be refused again; the first failure may not
    // leave a mesh behind that a later load would accept.
    EXPECT_NE(LoadError(R"({"mesh": "Broken"})").find("triangle index 2"), std::string::npos);
    EXPECT_NE(LoadError(R"({"mesh": "NotJson"})").find("not valid JSON"), std::string::npos);
    EXPECT_NE(LoadError(R"({"mesh": "Missing"})").find("Mesh/Missing.json"), std::string::npos);
    EXPECT_NE(LoadError(R"({"mesh": "../../etc/passwd"})").find("not a plain path"), std::string::npos);

    // At run time a bad name keeps the mesh there was.
    MeshRenderer c;
    // SetMesh reports a bad name by returning false, where loading fields throws. The box seen
    // next is what a new renderer starts with.
    EXPECT_FALSE(c.SetMesh("Missing"));
    EXPECT_EQ(c.GetMesh(), Mesh::Primitive("box"));
    EXPECT_TRUE(c.SetMesh("sphere"));
    EXPECT_EQ(c.GetMesh(), Mesh::Primitive("sphere"));
}

// Whatever way the JSON reader refuses a mesh file, the error is a content error naming it.
TEST(Mesh, EveryJsonRefusalNamesTheMeshFile) {
    // The JSON library uses different exception types here: a number too large for a double is out
    // of range, not a syntax error. All must come out as the same ContentError.
    const std::string refused[] = {
        R"({"vertices": [[0,0,0],[0,1,1],[1e400,0,0]], "triangles": [0,1,2]})",  // too large for a double
        R"({"vertices": [[0,0,0],[0,1,1],[1,0,0]], "triangles": [0,1,-1e999]})",
        R"({"vertices": [[0,0,0],)",                                               // cut short
        "{\"vertices\": \"\xff\xfe\"}",                                             // bytes that are not UTF-8
        "",
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        try {
            // Parse gets the text directly, so no file or engine is needed; the last argument is
            // the path the message must show.
            Mesh::Parse("Mesh/Bad", text, "content/Mesh/Bad.json");
            // Reached only when Parse returns normally. It records the failure and lets the
            // remaining texts run.
            ADD_FAILURE() << "the mesh was accepted";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("content/Mesh/Bad.json: not valid JSON"), std::string::npos)
                << e.what();
        }
    }
}

TEST(RenderComponents, TemplatesCanNameThemWithTheirFields) {
    Engine engine;  // first: the component table and the content root are the engine's
    RegisterRenderComponents();
    for (const char* name : {"Camera", "MeshRenderer", "Light", "Text3D"}) EXPECT_TRUE(ComponentRegistry::Has(name));
    TempContent content;
    content.Write("Pond.json", R"({"name": "Pond", "components": [
        {"type": "MeshRenderer", "mesh": "cylinder", "color": [0.2, 0.5, 0.9, 0.6], "transparent": true},
        {"type": "Light", "color": [1, 0.5, 0], "intensity": 0.5, "ambientColor": [0.1, 0.2, 0.3]}]})");
    auto pond = Resources::LoadTemplate("Pond");
    ASSERT_TRUE(pond);
    SceneObject* o = pond->Instantiate();
    auto* r = o->GetComponent<MeshRenderer>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetMesh(), Mesh::Primitive("cylinder"));
    EXPECT_TRUE(r->GetMaterial().transparent);
    EXPECT_FLOAT_EQ(r->Color().w, 0.6f);
    auto* light = o->GetComponent<Light>();
    ASSERT_TRUE(light);
    EXPECT_FLOAT_EQ(light->Intensity(), 0.5f);
    EXPECT_EQ(light->AmbientColor(), Vec3(0.1f, 0.2f, 0.3f));
    // The light shines along its object's +z.
    o->SetEulerAngles({90, 0, 0});
    // A turn of 90 degrees about x takes +z to -y, so the light points straight down.
    EXPECT_NEAR(glm::dot(light->Direction(), Vec3(0, -1, 0)), 1.0f, 1e-5f);

    content.Write("BadLight.json", R"({"name": "L", "components": [{"type": "Light", "intensity": -1}]})");
    // A component that refuses its fields, here by a negative intensity, makes the whole template
    // null; no exception reaches the caller.
    EXPECT_FALSE(Resources::LoadTemplate("BadLight"));
}
