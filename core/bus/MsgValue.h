#pragma once
// One element of a bus payload: int, float, bool, text, 3-D vector, enumeration value,
// scene object (weak) or view (weak). Handlers read by position and expected type; the
// wrong type throws PayloadError, which reaches the sender.
#include "core/bus/View.h"
#include "platform/scene/Math.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

class PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct EnumValue {
    std::int32_t value;
    std::type_index type;
};

class MsgValue {
public:
    MsgValue(int v) : value(v) {}
    MsgValue(float v) : value(v) {}
    MsgValue(bool v) : value(v) {}
    MsgValue(std::string v) : value(std::move(v)) {}
    MsgValue(const char* v) : value(std::string(v)) {}
    MsgValue(eng::Vec3 v) : value(v) {}
    MsgValue(eng::ObjectRef v) : value(std::move(v)) {}
    MsgValue(eng::SceneObject* v) : value(v ? v->Ref() : eng::ObjectRef{}) {}
    template <class E>
        requires std::is_enum_v<E>
    MsgValue(E v) : value(EnumValue{static_cast<std::int32_t>(v), std::type_index(typeid(E))}) {}
    template <class V>
        requires std::is_base_of_v<View, V>
    MsgValue(const std::shared_ptr<V>& v) : value(std::weak_ptr<View>(v)) {}

    int AsInt() const { return Read<int>("int"); }
    float AsFloat() const { return Read<float>("float"); }
    bool AsBool() const { return Read<bool>("bool"); }
    const std::string& AsString() const { return Read<std::string>("string"); }
    eng::Vec3 AsVector3() const { return Read<eng::Vec3>("vector"); }
    // The scene object, or nullptr when it is gone.
    eng::SceneObject* AsObject() const { return Read<eng::ObjectRef>("scene object").Get(); }
    template <class E>
    E AsEnum() const {
        const EnumValue& e = Read<EnumValue>("enumeration");
        if (e.type != std::type_index(typeid(E))) throw PayloadError("payload holds another enumeration");
        return static_cast<E>(e.value);
    }
    // The view, or nullptr when it is gone; a view of another class throws.
    template <class V>
    std::shared_ptr<V> AsView() const {
        auto view = Read<std::weak_ptr<View>>("view").lock();
        if (!view) return nullptr;
        auto typed = std::dynamic_pointer_cast<V>(view);
        if (!typed) throw PayloadError("payload holds a view of another class");
        return typed;
    }

private:
    template <class T>
    const T& Read(const char* expected) const {
        if (const T* v = std::get_if<T>(&value)) return *v;
        throw PayloadError(std::string("payload element is not a ") + expected);
    }

    std::variant<int, float, bool, std::string, eng::Vec3, EnumValue, eng::ObjectRef, std::weak_ptr<View>> value;
};

// The payload of one message; handlers read it by position: At(payload, 1).AsInt().
using Payload = std::vector<MsgValue>;

inline const MsgValue& At(const Payload& payload, std::size_t index) {
    if (index >= payload.size())
        throw PayloadError("payload has no element " + std::to_string(index) + " (size " +
                           std::to_string(payload.size()) + ")");
    return payload[index];
}
