#pragma once
// A packaged object tree (JSON under content/), checked when it is loaded and copied into
// the scene on demand. A node may name another template ("template": "Prefab/Box") to
// include its tree, overriding its name and placement.
#include "platform/scene/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class SceneObject;

struct TemplateComponent {
    std::string type;
    std::shared_ptr<const nlohmann::json> fields;
    std::string where;  // file and object path, for error lines
};

struct TemplateNode {
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0};
    Vec3 rotation{0};  // Euler degrees
    Vec3 scale{1};
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

class Template {
public:
    Template(std::string resourcePath, std::string file, TemplateNode root);

    const std::string& Name() const { return root.name; }
    const std::string& ResourcePath() const { return resourcePath; }
    const std::string& File() const { return file; }
    const TemplateNode& Root() const { return root; }
    // How many objects one copy makes, and how deeply they nest (the root alone: 1).
    std::size_t ObjectCount() const { return objectCount; }
    int Depth() const { return depth; }

    // A copy under `parent` (nullptr: the scene root) keeping the template's local placement.
    SceneObject* Instantiate(SceneObject* parent = nullptr) const;
    // A copy at a world position and rotation, under `parent`.
    SceneObject* Instantiate(Vec3 position, Quat rotation, SceneObject* parent = nullptr) const;

    // Parses and checks a template text. Throws ContentError naming the file and object path.
    static std::shared_ptr<const Template> Parse(const std::string& resourcePath, const std::string& file,
                                                 const std::string& text);

private:
    SceneObject* Build(const TemplateNode& node, SceneObject* parent) const;

    std::string resourcePath;
    std::string file;
    TemplateNode root;
    std::size_t objectCount = 0;
    int depth = 0;
};

}  // namespace eng
