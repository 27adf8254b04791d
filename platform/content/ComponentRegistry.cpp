/*
 * Maps type names to factories in a table kept as a service of the current engine, so a type must
 * be registered on that engine before a template naming it can load.
 */
#include "platform/content/ComponentRegistry.h"

#include "platform/scene/Engine.h"

#include <map>

namespace eng {

namespace {
// The engine's component types: a fresh engine knows none until they are registered.
struct ComponentTable {
    std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
};
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Table() {
    return Engine::Get().Service<ComponentTable>().factories;
}
}  // namespace

// Adding a name again replaces its earlier factory.
void ComponentRegistry::Add(std::string name, Factory factory) { Table()[std::move(name)] = std::move(factory); }

std::shared_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = Table().find(name);
    return it == Table().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(std::string_view name) { return Table().find(name) != Table().end(); }

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    // The map keeps its keys sorted, so the names come out in that order and not in order of
    // registration.
    for (const auto& [name, factory] : Table()) names.push_back(name);
    return names;
}

}  // namespace eng
