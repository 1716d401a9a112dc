#pragma once
// The scene tree as JSON, for --dump-scene and the tests and tools that read it.
// One object per node: {"name", "active" (own flag), "activeInHierarchy",
// "position" (world [x,y,z]), "localPosition", "scale" (local), "components"
// ([type names]), "fields" ([one object per component, in the order of
// "components": its field values as a scene file's "fields" takes them]),
// "children" ([...])}; the roots in a top-level array.
// Keep this format stable.
#include <nlohmann/json_fwd.hpp>
#include <string>

class Component;
class Node;

namespace SceneDump {
nlohmann::ordered_json node(const Node& n);
nlohmann::ordered_json scene();
// The save pass: a component's fields by name. References are written as the
// path of their node from its scene root ("root/child"), which a scene file
// holding the same roots resolves again; enumerations with names by name.
nlohmann::ordered_json fields(Component& c);
bool writeFile(const std::string& file);
}  // namespace SceneDump
