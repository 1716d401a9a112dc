// Scene and prefab files: JSON node trees.
//
//   { "name": "camParent", "active": true, "position": [0, 3, -5], "rotation": [20, 0, 0],
//     "scale": [1, 1, 1], "layer": 0,
//     "components": [ { "type": "CameraFollower", "fields": { "target": "ball" } } ],
//     "children": [ ... ] }
//
// "rotation" is Euler degrees [x, y, z] (or a quaternion [x, y, z, w]). A node
// may instead name "prefab": "prefabs/coin" to include another file, with its
// own name/active/position/rotation/scale overriding the prefab root's.
// A file holds one node object or an array of them. References in fields are
// paths: "a/b" starts at a top-level node of the same file, "./x" at the
// component's own node, "" or null is no reference.
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

using nlohmann::json;

namespace {

// Largest magnitude accepted for floats, doubles and vector elements; exactly 1e7 still passes.
// Integer fields are checked against the range of their type instead.
constexpr float kAbsurd = 1e7f;

// A reference that has been read but not resolved. `ref` points straight into the component or a
// slot of its list, so the component must stay alive and the list must keep its size until
// resolveRefs() has run. `owner` is where "./" paths start; `where` serves the error message.
struct PendingRef {
    RefBase* ref;
    std::string path;
    Node* owner;
    std::string where;
};

// State for one file. Each included prefab gets its own, which keeps its paths apart from those of
// the including file. fileRoots is filled only once the nodes exist, just before resolveRefs();
// `depth` counts nested includes.
struct LoadContext {
    std::vector<Node*> fileRoots;
    std::vector<PendingRef> refs;
    int depth = 0;
};

bool readFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::abs(d) > kAbsurd) return false;
    out = static_cast<float>(d);
    return true;
}

// Needs exactly N elements. On failure `out` may already hold the first ones, as with [1, "x", 3],
// so callers use it only after true.
template <int N>
bool readVec(const json& j, float (&out)[N]) {
    if (!j.is_array() || j.size() != N) return false;
    for (int i = 0; i < N; ++i) {
        if (!readFloat(j[i], out[i])) return false;
    }
    return true;
}

// The load pass: sets the fields named in a scene file's "fields" object.
class Load {
public:
    Load(const json& fields, Node& owner, LoadContext& ctx, std::string where)
        : f_(fields), owner_(owner), ctx_(ctx), where_(std::move(where)) {}

    // Goes by the component's declared fields, not the JSON keys: a field absent from the file
    // keeps its value, and a key without a matching field is passed over silently.
    void apply(const Fields& fields) {
        for (const FieldInfo& fi : fields.list()) {
            auto it = f_.find(fi.name);
            if (it != f_.end()) one(fi, *it);
        }
    }

private:
    void one(const FieldInfo& fi, const json& j) {
        switch (fi.type) {
            case FieldType::Bool:
                return j.is_boolean() ? fi.write(j.get<bool>()) : bad(fi, j);
            case FieldType::Int32:
                return integer<int32_t>(fi, j);
            case FieldType::Int64:
                return integer<int64_t>(fi, j);
            case FieldType::Float: {
                float v = 0;
                return readFloat(j, v) ? fi.write(v) : bad(fi, j);
            }
            case FieldType::Double: {
                if (!j.is_number()) return bad(fi, j);
                const double d = j.get<double>();
                if (!std::isfinite(d) || std::abs(d) > kAbsurd) return bad(fi, j);
                return fi.write(d);
            }
            case FieldType::String:
                return j.is_string() ? fi.write(j.get<std::string>()) : bad(fi, j);
            case FieldType::Vec2:
                return vec<glm::vec2>(fi, j);
            case FieldType::Vec3:
                return vec<glm::vec3>(fi, j);
            case FieldType::Vec4:
                return vec<glm::vec4>(fi, j);
            case FieldType::Quat: {
                float e[3];
                float q[4];
                // The element count picks the form. The file puts w last but glm's constructor
                // takes it first, so [0, 0, 0, 1] becomes quat(1, 0, 0, 0), the identity.
                if (readVec(j, e))
                    return fi.write(glm::quat(glm::radians(glm::vec3(e[0], e[1], e[2]))));
                if (readVec(j, q))
                    return fi.write(glm::normalize(glm::quat(q[3], q[0], q[1], q[2])));
                return bad(fi, j);
            }
            case FieldType::Int32List:
                return list<int32_t>(fi, j);
            case FieldType::FloatList:
                return list<float>(fi, j);
            case FieldType::StringList:
                return list<std::string>(fi, j);
            case FieldType::Vec3List:
                return vecList<glm::vec3>(fi, j);
            case FieldType::Vec4List:
                return vecList<glm::vec4>(fi, j);
            case FieldType::Enum: {
                // A name is stored as its index, so the second name is written as 1, and an
                // unknown one keeps the default. A number goes through integer() like an Int32
                // field.
                if (j.is_string()) {
                    const auto& names = fi.enumNames;
                    for (size_t i = 0; i < names.size(); ++i) {
                        if (names[i] == j.get<std::string>())
                            return fi.write(static_cast<int32_t>(i));
                    }
                    return bad(fi, j);
                }
                return integer<int32_t>(fi, j);
            }
            case FieldType::Ref: {
                if (j.is_null()) return;
                if (!j.is_string()) return bad(fi, j);
                // Only queued, because the target may stand further down the file and not be built
                // yet.
                ctx_.refs.push_back({static_cast<RefBase*>(fi.member), j.get<std::string>(),
                                     &owner_, where_ + "." + fi.name});
                return;
            }
            case FieldType::RefList: {
                if (!j.is_array()) return bad(fi, j);
                // Sized before any slot address is taken, since a later resize could move the
                // slots. Entries that are not strings queue nothing but hold their place: ["a",
                // null, "b"] gives three slots, with 0 and 2 queued.
                fi.listResize(fi.member, j.size());
                for (size_t i = 0; i < j.size(); ++i) {
                    const json& e = j[i];
                    if (e.is_string())
                        ctx_.refs.push_back(
                            {&fi.listAt(fi.member, i), e.get<std::string>(), &owner_,
                             where_ + "." + fi.name + "[" + std::to_string(i) + "]"});
                }
                return;
            }
        }
    }

    // Common exit for rejected values: it writes nothing, so the field keeps what it had. The cut
    // to 60 characters stops a long list from filling the log.
    void bad(const FieldInfo& fi, const json& j) const {
        Log::error("scene: field {}.{} has a wrong or absurd value {}; default kept", where_,
                   fi.name, j.dump().substr(0, 60));
    }
    template <class I>
    void integer(const FieldInfo& fi, const json& j) {
        if (j.is_number_integer()) {
            // Clamping comes before the conversion, which would otherwise wrap:
            // 18446744073709551615 would become -1 and fit an int32_t. Clamped, it fails that
            // range test, while an int64_t field receives INT64_MAX.
            const int64_t x = j.is_number_unsigned() && j.get<uint64_t>() > INT64_MAX
                                  ? INT64_MAX
                                  : j.get<int64_t>();
            if (x >= std::numeric_limits<I>::min() && x <= std::numeric_limits<I>::max())
                return fi.write(static_cast<I>(x));
        }
        bad(fi, j);
    }
    template <class V>
    void vec(const FieldInfo& fi, const json& j) {
        constexpr int k = V::length();
        if (!j.is_array() || static_cast<int>(j.size()) != k) return bad(fi, j);
        V v{};
        for (int i = 0; i < k; ++i) {
            if (!readFloat(j[i], v[i])) return bad(fi, j);
        }
        fi.write(v);
    }
    // Collects into a local vector and writes once at the end, so one bad element rejects the
    // whole list and the field is never left half filled. vecList() follows the same rule.
    template <class T>
    void list(const FieldInfo& fi, const json& j) {
        if (!j.is_array()) return bad(fi, j);
        std::vector<T> out;
        for (const json& e : j) {
            if constexpr (std::is_same_v<T, std::string>) {
                if (!e.is_string()) return bad(fi, j);
                out.push_back(e.get<std::string>());
            } else if constexpr (std::is_same_v<T, float>) {
                float f;
                if (!readFloat(e, f)) return bad(fi, j);
                out.push_back(f);
            } else {
                if (!e.is_number_integer()) return bad(fi, j);
                const int64_t x = e.get<int64_t>();
                if (x < INT32_MIN || x > INT32_MAX) return bad(fi, j);
                out.push_back(static_cast<T>(x));
            }
        }
        fi.write(out);
    }
    template <class V>
    void vecList(const FieldInfo& fi, const json& j) {
        if (!j.is_array()) return bad(fi, j);
        std::vector<V> out;
        for (const json& e : j) {
            V x{};
            constexpr int k = V::length();
            if (!e.is_array() || static_cast<int>(e.size()) != k) return bad(fi, j);
            for (int i = 0; i < k; ++i) {
                if (!readFloat(e[i], x[i])) return bad(fi, j);
            }
            out.push_back(x);
        }
        fi.write(out);
    }

    const json& f_;
    Node& owner_;
    LoadContext& ctx_;
    std::string where_;
};

// Touches only what the keys present name, so it can run twice on a prefab's root: first with the
// prefab file's values, then with those of the including node, which win. Each key stands alone; a
// bad position does not stop the scale.
void applyTransform(const json& j, Node& n, const std::string& where) {
    float v[3];
    float q[4];
    if (auto it = j.find("position"); it != j.end()) {
        readVec(*it, v) ? n.setLocalPosition({v[0], v[1], v[2]})
                        : Log::error("scene: {}.position is not three sane numbers", where);
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        if (readVec(*it, v))
            n.setLocalEulerAngles({v[0], v[1], v[2]});
        else if (readVec(*it, q))
            n.setLocalRotation(glm::quat(q[3], q[0], q[1], q[2]));
        else
            Log::error("scene: {}.rotation is not Euler degrees or a quaternion", where);
    }
    if (auto it = j.find("scale"); it != j.end()) {
        readVec(*it, v) ? n.setLocalScale({v[0], v[1], v[2]})
                        : Log::error("scene: {}.scale is not three sane numbers", where);
    }
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) n.setActive(it->get<bool>());
    if (auto it = j.find("layer"); it != j.end()) {
        if (it->is_number_integer() && it->get<int64_t>() >= 0 && it->get<int64_t>() < 32)
            n.setLayer(static_cast<int>(it->get<int64_t>()));
        else
            Log::error("scene: {}.layer must be 0..31", where);
    }
}

// A file that is not found and text that does not parse are both logged here and come back as a
// discarded value, so callers need one test and no message of their own. The `false` argument
// makes parse() return that value instead of throwing.
json parseAsset(const std::string& assetPath) {
    auto text = Assets::readText(assetPath, {".json"});
    if (!text) {
        Log::error("scene: file '{}' not found under {}", assetPath, Assets::root().string());
        return json(json::value_t::discarded);
    }
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded()) Log::error("scene: '{}' is not valid JSON", assetPath);
    return j;
}

Node* buildNode(const json& j, Node* parent, LoadContext& ctx, const std::string& where);
void resolveRefs(LoadContext& ctx);

Node* buildPrefab(const json& j, Node* parent, LoadContext& ctx, const std::string& where) {
    const std::string path = j["prefab"].is_string() ? j["prefab"].get<std::string>() : "";
    // The first file has depth 0 and each include adds 1, so includes work from depths 0 to 16 and
    // are refused at 17. This is what ends the recursion when a prefab includes itself.
    if (ctx.depth > 16) {
        Log::error("scene: {} includes prefabs too deeply (a cycle?)", where);
        return nullptr;
    }
    json pj = parseAsset(path);
    if (pj.is_discarded()) return nullptr;
    if (pj.is_array() && pj.size() == 1) pj = pj[0];
    if (!pj.is_object()) {
        Log::error("scene: prefab '{}' must hold one node", path);
        return nullptr;
    }
    // A prefab resolves its own references among its own nodes.
    LoadContext inner;
    inner.depth = ctx.depth + 1;
    Node* n = buildNode(pj, parent, inner, path);
    if (!n) return nullptr;
    inner.fileRoots.push_back(n);
    resolveRefs(inner);
    // Renaming must follow resolveRefs(), because paths inside the prefab use the root name from
    // its own file: were "coin" already "coin7", "coin/spark" would find no root. The including
    // file's references resolve later and see the new name.
    if (auto it = j.find("name"); it != j.end() && it->is_string())
        n->setName(it->get<std::string>());
    applyTransform(j, *n, where);
    return n;
}

// Returns null when no node was made: the JSON is not an object or the prefab failed. Trouble with
// a component or child is logged, and the node is still returned without it.
Node* buildNode(const json& j, Node* parent, LoadContext& ctx, const std::string& where) {
    if (!j.is_object()) {
        Log::error("scene: {} is not a node object", where);
        return nullptr;
    }
    // Leaves before "components" and "children" are read, so those keys have no effect beside
    // "prefab".
    if (j.contains("prefab")) return buildPrefab(j, parent, ctx, where);
    std::string name = "Node";
    if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
    const std::string here = where + "/" + name;
    Node* n = Scene::get().createNode(name, parent);
    applyTransform(j, *n, here);
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) Log::error("scene: {}.components must be an array", here);
        // A wrong type counts as an empty array. The loop runs over a temporary copy that ends
        // with it, so nothing kept for later may point into cj; PendingRef therefore holds its
        // path as its own string.
        for (const json& cj : it->is_array() ? *it : json::array()) {
            const std::string type = cj.is_object() && cj.contains("type") && cj["type"].is_string()
                                         ? cj["type"].get<std::string>()
                                         : "";
            std::unique_ptr<Component> c = ComponentRegistry::create(type);
            if (!c) {
                Log::error("scene: {} names unknown component type '{}'; skipped", here, type);
                continue;
            }
            if (auto e = cj.find("enabled"); e != cj.end() && e->is_boolean())
                c->setEnabled(e->get<bool>());
            Component* added = n->addComponent(std::move(c));
            if (auto f = cj.find("fields"); f != cj.end() && f->is_object()) {
                Fields fields;
                // The list holds addresses inside this very object, and Load writes through them.
                added->describe(fields);
                Load(*f, *n, ctx, here + ":" + type).apply(fields);
            }
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) Log::error("scene: {}.children must be an array", here);
        for (const json& cj : it->is_array() ? *it : json::array()) buildNode(cj, n, ctx, here);
    }
    return n;
}

void resolveRefs(LoadContext& ctx) {
    for (const PendingRef& r : ctx.refs) {
        Node* target = nullptr;
        if (r.path.empty()) continue;
        if (r.path.rfind("./", 0) == 0) {
            target = r.owner ? r.owner->find(r.path.substr(2)) : nullptr;
        } else {
            // "cam/arm/tip" splits into the root name "cam" and find("arm/tip"); plain "cam" has
            // no slash and means the root itself. Roots may share a name, so the search goes on
            // until one of them contains the path.
            const size_t slash = r.path.find('/');
            const std::string first = r.path.substr(0, slash);
            for (Node* root : ctx.fileRoots) {
                if (root->name() != first) continue;
                target = slash == std::string::npos ? root : root->find(r.path.substr(slash + 1));
                if (target) break;
            }
        }
        // assign() can also refuse a target that was found; that is reported like a missing one.
        if (!target || !r.ref->assign(target))
            Log::error("scene: reference {} = '{}' does not resolve", r.where, r.path);
    }
}

}  // namespace

std::vector<Node*> Scene::buildFromJson(const json& j, Node* parent, const std::string& where) {
    std::vector<Node*> made;
    LoadContext ctx;
    beginBatch();
    if (j.is_array()) {
        for (const json& e : j) {
            if (Node* n = buildNode(e, parent, ctx, where)) made.push_back(n);
        }
    } else if (Node* n = buildNode(j, parent, ctx, where)) {
        made.push_back(n);
    }
    // Set only after all top-level elements are built, so the first root can refer to the third.
    // Elements that failed are not among them.
    ctx.fileRoots = made;
    resolveRefs(ctx);
    endBatch();
    return made;
}

// Parses before destroying anything, so a missing or invalid file leaves the current scene in
// place. True means the file was parsed, even if nodes in it were rejected.
bool Scene::loadScene(const std::string& assetPath) {
    json j = parseAsset(assetPath);
    if (j.is_discarded()) return false;
    for (auto& r : roots_) {
        if (!r->persistent_) destroy(*r);
    }
    flushDestroyed();
    buildFromJson(j, nullptr, assetPath);
    return true;
}

// If the file holds several nodes, all are built under `parent` and the first is returned; null if
// none was made.
Node* Scene::loadPrefab(const std::string& assetPath, Node* parent) {
    json j = parseAsset(assetPath);
    if (j.is_discarded()) return nullptr;
    auto made = buildFromJson(j, parent, assetPath);
    return made.empty() ? nullptr : made.front();
}
