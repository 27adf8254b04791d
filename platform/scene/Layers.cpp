/*
 * Keeps one name-to-number table per engine and answers layer lookups from it in both directions.
 * SetTable replaces the whole table; Mask feeds NameToLayer results into Bit.
 */
#include "platform/scene/Layers.h"

#include "platform/scene/Engine.h"

namespace eng {

namespace {
// The engine's layer table: a fresh engine knows only "Default".
struct LayerTable {
    std::map<std::string, int, std::less<>> names{{"Default", 0}};
};
std::map<std::string, int, std::less<>>& Table() { return Engine::Get().Service<LayerTable>().names; }
}  // namespace

void Layers::SetTable(std::map<std::string, int> nameToNumber) {
    auto& table = Table();
    table.clear();
    table.insert(nameToNumber.begin(), nameToNumber.end());
    if (table.empty()) table.emplace("Default", 0);
}

int Layers::NameToLayer(std::string_view name) {
    const auto& table = Table();
    auto it = table.find(name);
    return it == table.end() ? -1 : it->second;
}

std::string Layers::LayerToName(int layer) {
    for (const auto& [name, number] : Table())
        if (number == layer) return name;
    return "";
}

std::uint32_t Layers::Mask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // An unknown name gives -1, which Bit turns into 0, so it adds nothing. Names on layers 0 and
    // 3 give 1 | 8 = 9.
    for (std::string_view n : names) mask |= Bit(NameToLayer(n));
    return mask;
}

}  // namespace eng
