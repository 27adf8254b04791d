#pragma once
// Read-only access to one component's settings in a template, with errors that name the
// file, the object path and the field.
#include "platform/scene/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Fields {
public:
    // `where` reads like "content/Prefab/Player.json: Player/BoxRoot (BoxCollider)".
    Fields(const nlohmann::json& object, std::string where);

    bool Has(std::string_view key) const;
    // Each reader returns the default when the field is absent and throws ContentError
    // when it is present with the wrong shape.
    float Float(std::string_view key, float defaultValue = 0) const;
    int Int(std::string_view key, int defaultValue = 0) const;
    bool Bool(std::string_view key, bool defaultValue = false) const;
    std::string String(std::string_view key, std::string_view defaultValue = "") const;
    Vec2 Vector2(std::string_view key, Vec2 defaultValue = Vec2(0)) const;
    Vec3 Vector3(std::string_view key, Vec3 defaultValue = Vec3(0)) const;
    // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    Vec4 Color(std::string_view key, Vec4 defaultValue = Vec4(1)) const;
    // A curve as [[time, value], ...].
    Curve CurveOf(std::string_view key, const Curve& defaultValue = Curve::Linear()) const;
    std::vector<float> FloatList(std::string_view key) const;
    std::vector<std::string> StringList(std::string_view key) const;
    std::vector<Vec3> Vector3List(std::string_view key) const;
    Fields Object(std::string_view key) const;  // throws when absent
    std::vector<Fields> ObjectList(std::string_view key) const;

    const std::string& Where() const { return where; }
    [[noreturn]] void Fail(std::string_view key, std::string_view problem) const;

private:
    const nlohmann::json* Find(std::string_view key) const;
    const nlohmann::json* json;
    std::string where;
};

}  // namespace eng
