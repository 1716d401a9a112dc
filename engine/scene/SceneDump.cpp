#include "engine/scene/SceneDump.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace SceneDump {

namespace {
nlohmann::ordered_json vec(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
}  // namespace

nlohmann::ordered_json node(const Node& n) {
    nlohmann::ordered_json j;
    j["name"] = n.name();
    j["active"] = n.activeSelf();
    j["activeInHierarchy"] = n.activeInHierarchy();
    j["position"] = vec(n.position());
    j["localPosition"] = vec(n.localPosition());
    j["scale"] = vec(n.localScale());
    auto comps = nlohmann::ordered_json::array();
    for (const auto& c : n.components()) comps.push_back(c->typeName());
    j["components"] = comps;
    auto kids = nlohmann::ordered_json::array();
    for (const auto& c : n.children()) kids.push_back(node(*c));
    j["children"] = kids;
    return j;
}

nlohmann::ordered_json scene() {
    auto roots = nlohmann::ordered_json::array();
    for (const auto& r : Scene::get().roots()) roots.push_back(node(*r));
    return roots;
}

bool writeFile(const std::string& file) {
    std::ofstream out(file);
    if (!out) {
        Log::error("dump-scene: cannot write {}", file);
        return false;
    }
    out << scene().dump(1) << "\n";
    return static_cast<bool>(out);
}

}  // namespace SceneDump
