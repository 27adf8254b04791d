#pragma once
// Layer names and numbers (0 to 31). The table comes from the content ("layers.tsv");
// "Default" is layer 0 until a table says otherwise.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class Layers {
public:
    static constexpr int MAX_LAYERS = 32;
    static constexpr std::uint32_t ALL = 0xFFFFFFFFu;

    static void SetTable(std::map<std::string, int> nameToNumber);
    // -1 when the name is unknown.
    static int NameToLayer(std::string_view name);
    // "" when the number has no name.
    static std::string LayerToName(int layer);
    static std::uint32_t Mask(std::initializer_list<std::string_view> names);
    static std::uint32_t Bit(int layer) { return layer >= 0 && layer < MAX_LAYERS ? (1u << layer) : 0u; }
};

}  // namespace eng
