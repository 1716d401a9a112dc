#pragma once
// The scene tree as JSON, for --dump-scene and the tests and tools that read it.
// One object per node: {"name", "active" (own flag), "activeInHierarchy",
// "position" (world [x,y,z]), "localPosition", "scale" (local), "components"
// ([type names]), "children" ([...])}; the roots in a top-level array.
// Keep this format stable.
#include <nlohmann/json.hpp>
#include <string>

class Node;

namespace SceneDump {
nlohmann::ordered_json node(const Node& n);
nlohmann::ordered_json scene();
bool writeFile(const std::string& file);
}  // namespace SceneDump
