#pragma once
// Component types by name, so templates can name the components of their objects.
#include "platform/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;

    template <class T>
    static void Register(std::string name) {
        Add(std::move(name), [] { return std::make_shared<T>(); });
    }
    static void Add(std::string name, Factory factory);
    // nullptr when the name is not registered.
    static std::shared_ptr<Component> Create(std::string_view name);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
};

}  // namespace eng
