/*
 * Reads typed values out of one JSON object and reports faults with the path to them. Each getter
 * goes through Find: a missing key gives the default or an empty list, while a value of the wrong
 * shape ends in Fail, which throws. Object is the exception, as its key must be present. Object
 * and ObjectList return further readers on the nested values, each with a longer path, so a fault
 * deep in a file still names its place.
 */
#include "platform/content/Fields.h"

#include "platform/content/ContentError.h"

#include <nlohmann/json.hpp>

namespace eng {

namespace {
// Integers and fractions are both "number" here, so Int given 2.5 reports "expected an integer,
// found number".
const char* KindName(const nlohmann::json& j) { return j.type_name(); }

float ToFloat(const Fields& f, std::string_view key, const nlohmann::json& j) {
    // Fail does not return, so the conversion below is reached with a number only. The getters
    // rely on this throughout.
    if (!j.is_number()) f.Fail(key, std::string("expected a number, found ") + KindName(j));
    return j.get<float>();
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Keeps a pointer and no copy, so the JSON document must outlive this reader and the nested ones
// made from it.
Fields::Fields(const nlohmann::json& object, std::string w) : json(&object), where(std::move(w)) {}

const nlohmann::json* Fields::Find(std::string_view key) const {
    // A reader on something other than an object behaves as if it had no keys.
    if (!json->is_object()) return nullptr;
    auto it = json->find(key);
    // A key holding null still counts as present, so the getters refuse it and do not fall back to
    // the default.
    return it == json->end() ? nullptr : &*it;
}

void Fields::Fail(std::string_view key, std::string_view problem) const {
    throw ContentError(where + ": field \"" + std::string(key) + "\": " + std::string(problem));
}

bool Fields::Has(std::string_view key) const { return Find(key) != nullptr; }

float Fields::Float(std::string_view key, float defaultValue) const {
    const auto* j = Find(key);
    return j ? ToFloat(*this, key, *j) : defaultValue;
}

int Fields::Int(std::string_view key, int defaultValue) const {
    const auto* j = Find(key);
    if (!j) return defaultValue;
    // Judged by how the number is written: 3 passes, 3.0 is refused.
    if (!j->is_number_integer()) Fail(key, std::string("expected an integer, found ") + KindName(*j));
    return j->get<int>();
}

bool Fields::Bool(std::string_view key, bool defaultValue) const {
    const auto* j = Find(key);
    if (!j) return defaultValue;
    if (!j->is_boolean()) Fail(key, std::string("expected true or false, found ") + KindName(*j));
    return j->get<bool>();
}

std::string Fields::String(std::string_view key, std::string_view defaultValue) const {
    const auto* j = Find(key);
    if (!j) return std::string(defaultValue);
    if (!j->is_string()) Fail(key, std::string("expected a text, found ") + KindName(*j));
    return j->get<std::string>();
}

Vec2 Fields::Vector2(std::string_view key, Vec2 defaultValue) const {
    const auto* j = Find(key);
    if (!j) return defaultValue;
    if (!j->is_array() || j->size() != 2) Fail(key, "expected [x, y]");
    return {ToFloat(*this, key, (*j)[0]), ToFloat(*this, key, (*j)[1])};
}

Vec3 Fields::Vector3(std::string_view key, Vec3 defaultValue) const {
    const auto* j = Find(key);
    if (!j) return defaultValue;
    if (!j->is_array() || j->size() != 3) Fail(key, "expected [x, y, z]");
    return {ToFloat(*this, key, (*j)[0]), ToFloat(*this, key, (*j)[1]), ToFloat(*this, key, (*j)[2])};
}

// Takes hex text, scaled from 0..255 to 0..1, or a list of numbers used as they stand. Alpha is 1
// when left out.
Vec4 Fields::Color(std::string_view key, Vec4 defaultValue) const {
    const auto* j = Find(key);
    if (!j) return defaultValue;
    if (j->is_string()) {
        const std::string text = j->get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') Fail(key, "expected \"#rrggbb\" or \"#rrggbbaa\"");
        float channel[4] = {1, 1, 1, 1};
        // i steps over digit pairs, with the +1 and +2 skipping the "#". For "#ff8000", i = 0
        // reads ff as 1, i = 2 reads 80 as 128 / 255 = 0.502 and i = 4 reads 00 as 0. The loop
        // ends at i = 6, since 7 < 7 fails, leaving alpha at 1; with nine characters, i = 6 reads
        // alpha.
        for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = HexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) Fail(key, "bad hex digit in \"" + text + "\"");
            channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {channel[0], channel[1], channel[2], channel[3]};
    }
    if (!j->is_array() || (j->size() != 3 && j->size() != 4)) Fail(key, "expected [r, g, b] or [r, g, b, a]");
    Vec4 c(1);
    for (std::size_t i = 0; i < j->size(); ++i) c[static_cast<int>(i)] = ToFloat(*this, key, (*j)[i]);
    return c;
}

Curve Fields::CurveOf(std::string_view key, const Curve& defaultValue) const {
    const auto* j = Find(key);
    if (!j) return defaultValue;
    // An empty list is an error here, unlike in the list getters, which return it as empty.
    if (!j->is_array() || j->empty()) Fail(key, "expected [[time, value], ...]");
    std::vector<CurveKey> keys;
    for (const auto& k : *j) {
        if (!k.is_array() || k.size() != 2) Fail(key, "each key must be [time, value]");
        keys.push_back({ToFloat(*this, key, k[0]), ToFloat(*this, key, k[1])});
    }
    // Keys are passed on in file order; no sorting or order check happens here.
    return Curve(std::move(keys));
}

std::vector<float> Fields::FloatList(std::string_view key) const {
    std::vector<float> out;
    const auto* j = Find(key);
    if (!j) return out;
    if (!j->is_array()) Fail(key, "expected a list of numbers");
    for (const auto& v : *j) out.push_back(ToFloat(*this, key, v));
    return out;
}

std::vector<std::string> Fields::StringList(std::string_view key) const {
    std::vector<std::string> out;
    const auto* j = Find(key);
    if (!j) return out;
    if (!j->is_array()) Fail(key, "expected a list of texts");
    for (const auto& v : *j) {
        // One bad element fails the whole list, so callers do not get a partial result.
        if (!v.is_string()) Fail(key, "expected a list of texts");
        out.push_back(v.get<std::string>());
    }
    return out;
}

std::vector<Vec3> Fields::Vector3List(std::string_view key) const {
    std::vector<Vec3> out;
    const auto* j = Find(key);
    if (!j) return out;
    if (!j->is_array()) Fail(key, "expected a list of [x, y, z]");
    for (const auto& v : *j) {
        if (!v.is_array() || v.size() != 3) Fail(key, "expected a list of [x, y, z]");
        out.push_back({ToFloat(*this, key, v[0]), ToFloat(*this, key, v[1]), ToFloat(*this, key, v[2])});
    }
    return out;
}

Fields Fields::Object(std::string_view key) const {
    const auto* j = Find(key);
    // There is no default to fall back on, so callers with an optional object test Has first.
    if (!j || !j->is_object()) Fail(key, "expected an object");
    return Fields(*j, where + "." + std::string(key));
}

std::vector<Fields> Fields::ObjectList(std::string_view key) const {
    std::vector<Fields> out;
    const auto* j = Find(key);
    if (!j) return out;
    if (!j->is_array()) Fail(key, "expected a list of objects");
    for (std::size_t i = 0; i < j->size(); ++i) {
        if (!(*j)[i].is_object()) Fail(key, "expected a list of objects");
        // The index goes into the path: the third entry of "items" under "shop" is reported as
        // "shop.items[2]".
        out.emplace_back((*j)[i], where + "." + std::string(key) + "[" + std::to_string(i) + "]");
    }
    return out;
}

}  // namespace eng
