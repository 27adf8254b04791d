/*
 * Reads a template's JSON into a checked tree of nodes and later copies that tree into the active
 * scene. Parse runs NodeReader over the document, and an included template is loaded through
 * Resources::LoadTemplate, which comes back to Parse with a new reader. Faults throw ContentError,
 * so a Template made by Parse has known component types and fields that loaded once. Instantiate
 * builds the whole tree from dormant objects and activates its root as the last step. Component
 * types and layer names must be known before a template that uses them is parsed.
 */
#include "platform/content/Template.h"

#include "platform/base/Log.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentError.h"
#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>

namespace eng {

namespace {

using nlohmann::json;

const std::set<std::string, std::less<>> NODE_KEYS = {"name",  "tag",        "layer",    "active",  "position",
                                                      "rotation", "scale", "components", "children", "template"};

// Nesting depth of included templates, so a template that includes itself fails cleanly.
int includeDepth = 0;
constexpr int MAX_INCLUDE_DEPTH = 16;
// Bounds on what one template may make, included templates counted in: the deepest shipped
// one nests 9 objects and the level holds some 3,400, so these are far above any real one
// while keeping a hostile file from exhausting the stack or the memory.
constexpr int MAX_OBJECT_DEPTH = 64;
constexpr std::size_t MAX_OBJECTS = 100000;

// Reads one template file. The count is shared by the whole recursion, while depth is passed down
// each branch; an included file gets a reader of its own, and its totals come back through
// ObjectCount and Depth.
struct NodeReader {
    const std::string& file;
    std::size_t objects = 0;

    [[noreturn]] void Fail(const std::string& path, const std::string& problem) const {
        throw ContentError(file + ": " + (path.empty() ? std::string("<root>") : path) + ": " + problem);
    }

    Vec3 ReadVec3(const json& j, const std::string& path, const char* key) const {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            Fail(path, std::string("\"") + key + "\" must be [x, y, z] numbers");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }

    TemplateNode Read(const json& j, const std::string& parentPath, int depth = 1) {
        if (!j.is_object()) Fail(parentPath, "an object must be a JSON object");
        if (depth > MAX_OBJECT_DEPTH)
            Fail(parentPath, "objects nest deeper than " + std::to_string(MAX_OBJECT_DEPTH) + " levels");
        if (++objects > MAX_OBJECTS) Fail(parentPath, "more than " + std::to_string(MAX_OBJECTS) + " objects");
        TemplateNode node;
        std::string path = parentPath;

        if (auto it = j.find("template"); it != j.end()) {
            if (!it->is_string()) Fail(parentPath, "\"template\" must be a resource path");
            const std::string included = it->get<std::string>();
            // A template that includes itself is read 17 times, counting the first; the last read
            // fails here, LoadTemplate returns null for it, and each including read then fails in
            // turn.
            if (includeDepth >= MAX_INCLUDE_DEPTH) Fail(parentPath, "templates include each other too deeply at " + included);
            ++includeDepth;
            auto tpl = Resources::LoadTemplate(included);
            --includeDepth;
            if (!tpl) Fail(parentPath, "included template \"" + included + "\" is missing or broken");
            // Counted before the copy is made, so ten includes of ten includes of ... stop here.
            objects += tpl->ObjectCount() - 1;
            if (objects > MAX_OBJECTS)
                Fail(parentPath, "more than " + std::to_string(MAX_OBJECTS) + " objects with \"" + included + "\"");
            // The included root sits at this node's own level: at depth 3, an include 4 deep
            // reaches level 3 - 1 + 4 = 6.
            if (depth - 1 + tpl->Depth() > MAX_OBJECT_DEPTH)
                Fail(parentPath, "objects nest deeper than " + std::to_string(MAX_OBJECT_DEPTH) + " levels with \"" +
                                     included + "\"");
            // The copy supplies the starting values. Keys set here overwrite its name, tag, layer,
            // active flag and placement, while components and children are added after the
            // included ones.
            node = tpl->Root();
        }

        if (auto it = j.find("name"); it != j.end()) {
            if (!it->is_string()) Fail(parentPath, "\"name\" must be a text");
            node.name = it->get<std::string>();
        } else if (node.name.empty()) {
            Fail(parentPath, "an object needs a \"name\"");
        }
        path = parentPath.empty() ? node.name : parentPath + "/" + node.name;
        // Checked once the name is known, so the error can point at the object. A misspelt key
        // such as "postion" is refused, not ignored.
        for (const auto& [key, value] : j.items())
            if (!NODE_KEYS.contains(key)) Fail(path, "unknown key \"" + key + "\"");

        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) Fail(path, "\"tag\" must be a text");
            node.tag = it->get<std::string>();
        }
        if (auto it = j.find("layer"); it != j.end()) {
            if (it->is_string()) {
                node.layer = Layers::NameToLayer(it->get<std::string>());
                if (node.layer < 0) Fail(path, "unknown layer \"" + it->get<std::string>() + "\"");
            } else if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() < Layers::MAX_LAYERS) {
                node.layer = it->get<int>();
            } else {
                Fail(path, "\"layer\" must be a layer name or a number 0-31");
            }
        }
        if (auto it = j.find("active"); it != j.end()) {
            if (!it->is_boolean()) Fail(path, "\"active\" must be true or false");
            node.active = it->get<bool>();
        }
        if (auto it = j.find("position"); it != j.end()) node.position = ReadVec3(*it, path, "position");
        if (auto it = j.find("rotation"); it != j.end()) node.rotation = ReadVec3(*it, path, "rotation");
        if (auto it = j.find("scale"); it != j.end()) node.scale = ReadVec3(*it, path, "scale");

        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) Fail(path, "\"components\" must be a list");
            for (const auto& c : *it) {
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                    Fail(path, "each component needs a \"type\" text");
                TemplateComponent entry;
                entry.type = c["type"].get<std::string>();
                entry.where = file + ": " + path + " (" + entry.type + ")";
                // A throwaway component tries the fields now, so a bad value fails the load and
                // not a later copy. LoadFields therefore runs on a component that belongs to no
                // object.
                auto probe = ComponentRegistry::Create(entry.type);
                if (!probe) Fail(path, "unknown component type \"" + entry.type + "\"");
                // Held by shared_ptr so that copies of the node, such as those made by an include,
                // share one JSON value.
                entry.fields = std::make_shared<const json>(c);
                probe->LoadFields(Fields(*entry.fields, entry.where));  // throws on a malformed field
                node.components.push_back(std::move(entry));
            }
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) Fail(path, "\"children\" must be a list");
            for (const auto& child : *it) node.children.push_back(Read(child, path, depth + 1));
        }
        return node;
    }
};

}  // namespace

namespace {

// Objects in a tree and its depth (the reader has bounded both).
void Measure(const TemplateNode& node, int depth, std::size_t& objects, int& deepest) {
    ++objects;
    deepest = std::max(deepest, depth);
    for (const TemplateNode& child : node.children) Measure(child, depth + 1, objects, deepest);
}

}  // namespace

Template::Template(std::string path, std::string sourceFile, TemplateNode rootNode)
    : resourcePath(std::move(path)), file(std::move(sourceFile)), root(std::move(rootNode)) {
    // rootNode has been moved from by now, so the member root is measured. Both totals start at
    // the 0 set in the class.
    Measure(root, 1, objectCount, depth);
}

std::shared_ptr<const Template> Template::Parse(const std::string& resourcePath, const std::string& file,
                                                const std::string& text) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
        throw ContentError(file + ": not valid JSON: " + e.what());
    }
    NodeReader reader{file, 0};
    return std::make_shared<const Template>(resourcePath, file, reader.Read(document, ""));
}

// Creates the node's object under parent, then its components, then its children in file order,
// and leaves the activation to Instantiate.
SceneObject* Template::Build(const TemplateNode& node, SceneObject* parent) const {
    Scene& scene = Scene::Active();
    SceneObject* object = scene.CreateDormant(node.name, parent);
    object->SetTag(node.tag);
    object->SetLayer(node.layer);
    object->SetLocalPosition(node.position);
    object->SetLocalEulerAngles(node.rotation);
    object->SetLocalScale(node.scale);
    object->SetActive(node.active);
    for (const TemplateComponent& entry : node.components) {
        auto component = ComponentRegistry::Create(entry.type);
        try {
            // Each copy gets components of its own, with fields loaded before AddComponent. If
            // loading throws, that component is logged and left out, and the rest of the object is
            // still built.
            component->LoadFields(Fields(*entry.fields, entry.where));
        } catch (const std::exception& e) {
            Log::Error(e.what());
            continue;
        }
        object->AddComponent(std::move(component));
    }
    for (const TemplateNode& child : node.children) Build(child, object);
    return object;
}

SceneObject* Template::Instantiate(SceneObject* parent) const {
    SceneObject* object = Build(root, parent);
    Scene::Active().Activate(object);
    return object;
}

SceneObject* Template::Instantiate(Vec3 position, Quat rotation, SceneObject* parent) const {
    SceneObject* object = Build(root, parent);
    // Replaces the position and rotation Build took from the template; the scale stays. It comes
    // before Activate so the object is already in its final place when it is activated.
    object->SetPositionAndRotation(position, rotation);
    Scene::Active().Activate(object);
    return object;
}

}  // namespace eng
