/*
 * Turns live scene nodes into ordered JSON by walking the tree recursively. For each node it
 * writes the basic state, then has each component that is not dormant describe its fields and
 * converts them one by one according to their type, with object references becoming node paths.
 * The same recursion serves a single node and the full set of scene roots, which the file writer
 * prints. No state is kept between calls, so the result shows the objects as they are at that
 * moment.
 */
#include "engine/scene/SceneDump.h"

#include <fstream>

#include "engine/core/JsonRecord.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace SceneDump {

namespace {

using Json = nlohmann::ordered_json;

Json vec(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

template <class V>
Json floats(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < V::length(); ++i) a.push_back(JsonRecord::floatForJson(v[i]));
    return a;
}

Json refPath(const RefBase& r) {
    // Both casts give null for an empty reference, which ends up as JSON null. A component is
    // written as the path of its node, so its own type does not appear.
    Object* o = r.object();
    const Node* n = dynamic_cast<Node*>(o);
    if (const Component* c = dynamic_cast<Component*>(o)) n = &c->node();
    if (!n) return nullptr;
    std::string path = n->name();
    // Climbs to the root, putting each ancestor in front: for tip under arm under cam the path
    // grows from "tip" to "arm/tip" to "cam/arm/tip".
    for (const Node* p = n->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

Json value(const FieldInfo& f) {
    switch (f.type) {
        case FieldType::Bool:
            return f.read<bool>();
        case FieldType::Int32:
            return f.read<int32_t>();
        case FieldType::Int64:
            return f.read<int64_t>();
        case FieldType::Float:
            return JsonRecord::floatForJson(f.read<float>());
        case FieldType::Double:
            return f.read<double>();
        case FieldType::String:
            return f.read<std::string>();
        case FieldType::Vec2:
            return floats(f.read<glm::vec2>());
        case FieldType::Vec3:
            return floats(f.read<glm::vec3>());
        case FieldType::Vec4:
            return floats(f.read<glm::vec4>());
        case FieldType::Quat: {
            const glm::quat q = f.read<glm::quat>();
            return floats(glm::vec4(q.x, q.y, q.z, q.w));  // a scene file reads [x, y, z, w]
        }
        case FieldType::Int32List:
            return f.read<std::vector<int32_t>>();
        case FieldType::FloatList: {
            Json a = Json::array();
            for (float x : f.read<std::vector<float>>()) a.push_back(JsonRecord::floatForJson(x));
            return a;
        }
        case FieldType::StringList:
            return f.read<std::vector<std::string>>();
        case FieldType::Vec3List: {
            Json a = Json::array();
            for (const glm::vec3& v : f.read<std::vector<glm::vec3>>()) a.push_back(floats(v));
            return a;
        }
        case FieldType::Vec4List: {
            Json a = Json::array();
            for (const glm::vec4& v : f.read<std::vector<glm::vec4>>()) a.push_back(floats(v));
            return a;
        }
        case FieldType::Enum: {
            const int32_t v = f.read<int32_t>();
            // With three names, 1 gives the second name, while 5 or -1 is written as a plain
            // number, a form Load accepts too.
            if (v >= 0 && static_cast<size_t>(v) < f.enumNames.size()) return f.enumNames[v];
            return v;
        }
        case FieldType::Ref:
            return refPath(*static_cast<const RefBase*>(f.member));
        case FieldType::RefList: {
            Json a = Json::array();
            const size_t n = f.listSize(f.member);
            for (size_t i = 0; i < n; ++i) a.push_back(refPath(f.listAt(f.member, i)));
            return a;
        }
    }
    return nullptr;
}

}  // namespace

Json fields(Component& c) {
    Fields list;
    c.describe(list);
    Json j = Json::object();
    // Ordered JSON keeps insertion order, so the keys follow the order in which describe() listed
    // the fields.
    for (const FieldInfo& f : list.list()) j[f.name] = value(f);
    return j;
}

nlohmann::ordered_json node(const Node& n) {
    nlohmann::ordered_json j;
    j["name"] = n.name();
    j["active"] = n.activeSelf();
    j["activeInHierarchy"] = n.activeInHierarchy();
    j["position"] = vec(n.position());
    j["localPosition"] = vec(n.localPosition());
    j["scale"] = vec(n.localScale());
    auto comps = nlohmann::ordered_json::array();
    auto values = nlohmann::ordered_json::array();
    for (const auto& c : n.components()) {
        // The skip comes before both pushes, which keeps the arrays parallel: entry i of "fields"
        // belongs to entry i of "components".
        if (c->dormant()) continue;  // not there yet as far as the game is concerned
        comps.push_back(c->typeName());
        values.push_back(fields(*c));
    }
    j["components"] = comps;
    j["fields"] = values;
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
    // The stream is tested after the write, so an error it has noticed by then returns false,
    // though without a log line.
    return static_cast<bool>(out);
}

}  // namespace SceneDump
