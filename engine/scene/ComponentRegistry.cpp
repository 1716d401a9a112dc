/*
 * Keeps the table from type names to factories behind static functions; an unknown name creates
 * nothing and yields null.
 */
#include "engine/scene/ComponentRegistry.h"

#include "engine/scene/Component.h"

// Built on first use, so registrations running during static initialisation find it constructed
// whichever source file comes first.
std::map<std::string, ComponentRegistry::Factory>& ComponentRegistry::table() {
    static std::map<std::string, Factory> t;
    return t;
}

void ComponentRegistry::add(const std::string& name, Factory f) {
    // A later registration under the same name replaces the earlier one.
    table()[name] = std::move(f);
}

std::unique_ptr<Component> ComponentRegistry::create(const std::string& name) {
    auto it = table().find(name);
    if (it == table().end()) return nullptr;
    return it->second();
}

bool ComponentRegistry::has(const std::string& name) {
    return table().count(name) != 0;
}

std::vector<std::string> ComponentRegistry::names() {
    std::vector<std::string> out;
    out.reserve(table().size());
    for (const auto& [name, f] : table()) out.push_back(name);
    return out;
}
