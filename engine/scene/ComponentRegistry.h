#pragma once
// Maps component type names to factories, so that scene and prefab files can
// name them and instantiate() can clone them. Each component's .cpp registers
// itself with GLOMER_REGISTER_COMPONENT(ClassName).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Component;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static void add(const std::string& name, Factory f);
    static std::unique_ptr<Component> create(const std::string& name);
    static bool has(const std::string& name);
    // Every registered type name, sorted.
    static std::vector<std::string> names();

private:
    static std::map<std::string, Factory>& table();
};

#define GLOMER_REGISTER_COMPONENT(T)                                                          \
    namespace {                                                                               \
    const bool registered_##T =                                                               \
        (ComponentRegistry::add(#T, [] { return std::unique_ptr<Component>(new T); }), true); \
    }
