/*
 * Checks how JSON templates under a content root become scene objects, and how bad paths, broken
 * files and oversized trees are turned away. The fixture points the root at a temporary folder and
 * sets up a layer table and a Spinner component. A test then writes JSON there, loads it through
 * Resources and inspects either the instantiated tree or the captured log. SetUp has to come
 * before a load, because the root, layer names and component types come from the tables it fills.
 * A refused template gives null, and the log holds the reason.
 */
#include "platform/base/Log.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace eng;
namespace fs = std::filesystem;

namespace {

struct Spinner : Component {
    float speed = 0;
    Vec3 axis{0, 1, 0};
    bool sawSibling = false;
    void LoadFields(const Fields& f) override {
        speed = f.Float("speed", 1);
        axis = f.Vector3("axis", axis);
    }
    // Stays false for an object without a parent. In the Mill template "Other" is listed after
    // "Blade", so finding it here proves that later siblings exist before Awake runs.
    void Awake() override { sawSibling = GameObject().Parent() && GameObject().Parent()->Find("Other"); }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        root = fs::temp_directory_path() / ("tpl-" + std::to_string(::getpid()));
        // Write makes the folders it needs, but the symlink in PathsNeverLeaveTheContentRoot is
        // created directly and relies on Prefab being there already.
        fs::create_directories(root / "Prefab");
        Resources::SetRoot(root);
        Layers::SetTable({{"Default", 0}, {"Ground", 8}});
        ComponentRegistry::Register<Spinner>("Spinner");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        // The stream is a temporary, so the text is flushed and closed when the statement ends and
        // a load right after sees all of it. Writing the same path again replaces the old content.
        std::ofstream(root / rel) << text;
    }
    Engine engine;  // the content root and the layer and component tables are its
    fs::path root;
};

}  // namespace

TEST_F(TemplateTest, InstantiatesATreeWithComponentsAndPlacement) {
    Write("Prefab/Mill.json", R"({"name":"Mill","tag":"Shop","layer":"Ground","position":[1,0,0],
        "children":[{"name":"Blade","rotation":[0,90,0],"components":[{"type":"Spinner","speed":3}]},
                    {"name":"Other","active":false}]})");
    auto tpl = Resources::LoadTemplate("Prefab/Mill");
    ASSERT_NE(tpl, nullptr);
    SceneObject* parent = engine.GetScene().CreateObject("Farm");
    parent->SetPosition({0, 5, 0});
    SceneObject* mill = tpl->Instantiate(parent);
    EXPECT_EQ(mill->Tag(), "Shop");
    EXPECT_EQ(mill->Layer(), 8);
    // The template's own position is relative to the parent: local y 0 under a parent at y 5 gives
    // 5.
    EXPECT_FLOAT_EQ(mill->Position().y, 5);
    auto* spinner = mill->Find("Blade")->GetComponent<Spinner>();
    ASSERT_NE(spinner, nullptr);
    EXPECT_FLOAT_EQ(spinner->speed, 3);
    EXPECT_TRUE(spinner->sawSibling);  // Awake runs once the whole copy exists
    EXPECT_FALSE(mill->Find("Other")->ActiveSelf());
    // The position given here replaces the one in the template, so x is 7 and not 1 or 8.
    SceneObject* placed = tpl->Instantiate({7, 0, 7}, QuatFromEuler({0, 180, 0}));
    EXPECT_FLOAT_EQ(placed->Position().x, 7);
}

TEST_F(TemplateTest, IncludedTemplatesCanBeRenamedAndMoved) {
    Write("Prefab/Box.json", R"({"name":"box","children":[{"name":"FishPoint"}]})");
    // Keys beside "template" override the root of the included tree: "box" becomes "box1" and
    // moves to y 1, while its child FishPoint stays reachable below the new name.
    Write("Prefab/Stack.json", R"({"name":"Stack","children":[{"template":"Prefab/Box","name":"box1","position":[0,1,0]}]})");
    SceneObject* stack = Resources::LoadTemplate("Prefab/Stack")->Instantiate();
    ASSERT_NE(stack->Find("box1/FishPoint"), nullptr);
    EXPECT_FLOAT_EQ(stack->Find("box1")->LocalPosition().y, 1);
}

TEST_F(TemplateTest, BrokenTemplatesNameFileAndObjectPath) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // Object errors carry the path of names from the root, as in A/B, and field errors add the
    // component type. The last case includes itself, because each text is written to
    // Prefab/Bad.json, and it ends at the include depth limit.
    const Case cases[] = {
        {R"({"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]})", "A/B: unknown component type \"Nope\""},
        {R"({"name":"A","components":[{"type":"Spinner","speed":"fast"}]})", "A (Spinner): field \"speed\": expected a number"},
        {R"({"name":"A","children":[{"name":"B","position":[1,2]}]})", "A/B: \"position\" must be [x, y, z]"},
        {R"({"name":"A","layer":"Sky"})", "A: unknown layer \"Sky\""},
        {R"({"name":"A","colour":[1,1,1]})", "A: unknown key \"colour\""},
        {R"({"name":"A",)", "not valid JSON"},
        {R"({"name":"Loop","children":[{"template":"Prefab/Bad"}]})", "include each other too deeply"},
    };
    for (const Case& c : cases) {
        // The cases share one path, so a load has to read the file anew after an earlier failure;
        // a remembered result would lack this case's message.
        Write("Prefab/Bad.json", c.text);
        LogCapture log;
        EXPECT_EQ(Resources::LoadTemplate("Prefab/Bad"), nullptr) << c.text;
        EXPECT_NE(log.IndexOf(c.fragment), LogCapture::npos) << c.text;
        EXPECT_NE(log.IndexOf("Prefab/Bad.json"), LogCapture::npos) << c.text;
    }
}

TEST_F(TemplateTest, TemplatesTooDeepOrTooLargeAreRefusedNamingTheFile) {
    // 20,000 objects each inside the last: refused before the reader's stack runs out.
    std::string deep;
    for (int i = 0; i < 20000; ++i) deep += R"({"name":"n","children":[)";
    deep += R"({"name":"leaf"})";
    for (int i = 0; i < 20000; ++i) deep += "]}";
    Write("Prefab/Deep.json", deep);
    // Eight templates each holding ten copies of the next: ten million objects.
    for (int level = 1; level <= 8; ++level) {
        // Levels 1 to 7 hold ten includes of the next level and level 8 holds ten plain objects,
        // so the files stay tiny while the expanded tree grows tenfold per level.
        std::string children;
        for (int copy = 0; copy < 10; ++copy)
            children += std::string(copy ? "," : "") +
                        (level < 8 ? R"({"template":"Prefab/Huge)" + std::to_string(level + 1) + R"("})" : R"({"name":"x"})");
        Write("Prefab/Huge" + std::to_string(level) + ".json",
              R"({"name":"H)" + std::to_string(level) + R"(","children":[)" + children + "]}");
    }
    // At the limits themselves: 64 levels, and 100,000 objects made of includes.
    std::string sixtyFour;
    // 63 wrappers and the leaf make exactly 64 levels, the deepest tree still accepted.
    for (int i = 0; i < 63; ++i) sixtyFour += R"({"name":"n","children":[)";
    sixtyFour += R"({"name":"leaf"})";
    for (int i = 0; i < 63; ++i) sixtyFour += "]}";
    Write("Prefab/SixtyFour.json", sixtyFour);
    // The root and its 9,999 children make 10,000 objects.
    std::string tenThousand = R"({"name":"T","children":[)";
    for (int i = 0; i < 9999; ++i) tenThousand += std::string(i ? "," : "") + R"({"name":"c"})";
    Write("Prefab/TenThousand.json", tenThousand + "]}");
    std::string rest = R"({"name":"R","children":[)";
    // One child fewer than above, so this file holds 9,999 objects and leaves room for the root
    // that includes it.
    for (int i = 0; i < 9998; ++i) rest += std::string(i ? "," : "") + R"({"name":"c"})";
    Write("Prefab/Rest.json", rest + "]}");
    // 1 + 9 x 10,000 + 9,999 objects.
    std::string hundredThousand = R"({"name":"HT","children":[)";
    // An include entry adds no object of its own; the included root takes its place. Otherwise the
    // ten entries would push the total past the limit.
    for (int i = 0; i < 9; ++i) hundredThousand += R"({"template":"Prefab/TenThousand"},)";
    Write("Prefab/HundredThousand.json", hundredThousand + R"({"template":"Prefab/Rest"}]})");

    struct Case {
        const char* path;
        const char* file;
        const char* fragment;
    };
    // The count can run over while a nested file is being read, so the second case accepts any
    // file whose name starts with Prefab/Huge.
    const Case refused[] = {
        {"Prefab/Deep", "Prefab/Deep.json", "objects nest deeper than 64 levels"},
        {"Prefab/Huge1", "Prefab/Huge", "more than 100000 objects"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(Resources::LoadTemplate(c.path), nullptr);
        EXPECT_NE(log.IndexOf(c.fragment), LogCapture::npos);
        EXPECT_NE(log.IndexOf(c.file), LogCapture::npos);
    }
    const auto atDepth = Resources::LoadTemplate("Prefab/SixtyFour");
    ASSERT_NE(atDepth, nullptr);
    // The root counts as level 1.
    EXPECT_EQ(atDepth->Depth(), 64);
    const auto atCount = Resources::LoadTemplate("Prefab/HundredThousand");
    ASSERT_NE(atCount, nullptr);
    EXPECT_EQ(atCount->ObjectCount(), 100000u);
}

TEST_F(TemplateTest, PathsNeverLeaveTheContentRoot) {
    // This lands beside the root, where TearDown does not reach, so the test removes it itself at
    // the end.
    Write("../outside.json", R"({"name":"Outside"})");
    fs::create_symlink(root.parent_path() / "outside.json", root / "Prefab/Link.json");
    // Three of these lead to the file just written, so null there means refused and not missing.
    // Prefab/Link looks harmless as text; its target is what lies outside.
    for (const char* path : {"../outside", "/etc/passwd", "Prefab/../../outside", "Prefab/Link", "", "Prefab//x", "C:x"}) {
        EXPECT_EQ(Resources::LoadTemplate(path), nullptr) << path;
    }
    // A "." segment is refused even though it would stay inside the root.
    EXPECT_FALSE(Resources::IsSafePath("a/./b"));
    EXPECT_TRUE(Resources::IsSafePath("Particle/FxFly"));
    fs::remove(root.parent_path() / "outside.json");
}

TEST_F(TemplateTest, MissingTemplateIsNoneWithoutAnErrorLine) {
    // Null with a silent log means the template does not exist, which sets it apart from a broken
    // one that logs its reason.
    LogCapture log;
    EXPECT_EQ(Resources::LoadTemplate("Prefab/Nothing"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TemplateTest, LayerTableFromContent) {
    Write("layers.tsv", "# comment\nDefault\t0\nFishPoint\t10\n");
    EXPECT_TRUE(Resources::LoadLayerTable());
    EXPECT_EQ(Layers::NameToLayer("FishPoint"), 10);
    // Bits 10 and 0 together: 1024 + 1 = 1025.
    EXPECT_EQ(Layers::Mask({"FishPoint", "Default"}), (1u << 10) | 1u);
    Write("layers.tsv", "Default\tzero\n");
    // Starts after the good load, so the message found below can come from the bad table alone.
    LogCapture log;
    EXPECT_FALSE(Resources::LoadLayerTable());
    EXPECT_NE(log.IndexOf("layers.tsv line 1"), LogCapture::npos);
}
