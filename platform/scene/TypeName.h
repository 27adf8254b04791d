#pragma once
// The plain class name of a type ("GameObjectPool"), for names and log lines.
#include <string>
#include <typeinfo>

namespace eng {

std::string DemangledName(const std::type_info& type);

template <class T>
std::string TypeName() {
    std::string full = DemangledName(typeid(T));
    const auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace eng
