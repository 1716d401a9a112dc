#pragma once
// Reading a scene dump: a node by its path, and a field of its components.
#include <nlohmann/json.hpp>
#include <string>

// The node at `path` ("ui/uis/screens/RankUI"), or null.
inline const nlohmann::json* dumpNode(const nlohmann::json& nodes, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const auto& n : nodes) {
        if (n.value("name", "") != head) continue;
        if (slash == std::string::npos) return &n;
        if (!n.contains("children")) return nullptr;
        return dumpNode(n["children"], path.substr(slash + 1));
    }
    return nullptr;
}

// The first component field `name` of `node` (null json when there is none).
inline nlohmann::json dumpField(const nlohmann::json* node, const std::string& name) {
    if (!node || !node->contains("fields")) return {};
    for (const auto& f : (*node)["fields"])
        if (f.contains(name)) return f[name];
    return {};
}

// A child of `node` by name.
inline const nlohmann::json* dumpChild(const nlohmann::json* node, const std::string& path) {
    if (!node || !node->contains("children")) return nullptr;
    return dumpNode((*node)["children"], path);
}
