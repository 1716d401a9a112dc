// instantiate(): deep copy of a subtree through the components' field lists.
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace {

using CloneMap = std::unordered_map<const Object*, Object*>;

// A reference into the source subtree points at the same place in the copy.
void remap(const RefBase& from, RefBase& to, const CloneMap& map) {
    // A target that is not in the map, null included, goes to assign() unchanged, so a reference
    // leaving the subtree keeps pointing at the original object. The map holds nodes and
    // components alike, so either kind of target is found.
    Object* o = from.object();
    auto it = map.find(o);
    to.assign(it != map.end() ? it->second : o);
}

template <class T>
void copyValue(const FieldInfo& from, const FieldInfo& to) {
    to.write(from.read<T>());
}

void copyField(const FieldInfo& from, const FieldInfo& to, const CloneMap& map) {
    switch (from.type) {
        case FieldType::Bool:
            return copyValue<bool>(from, to);
        case FieldType::Int32:
            return copyValue<int32_t>(from, to);
        case FieldType::Int64:
            return copyValue<int64_t>(from, to);
        case FieldType::Float:
            return copyValue<float>(from, to);
        case FieldType::Double:
            return copyValue<double>(from, to);
        case FieldType::String:
            return copyValue<std::string>(from, to);
        case FieldType::Vec2:
            return copyValue<glm::vec2>(from, to);
        case FieldType::Vec3:
            return copyValue<glm::vec3>(from, to);
        case FieldType::Vec4:
            return copyValue<glm::vec4>(from, to);
        case FieldType::Quat:
            return copyValue<glm::quat>(from, to);
        case FieldType::Int32List:
            return copyValue<std::vector<int32_t>>(from, to);
        case FieldType::FloatList:
            return copyValue<std::vector<float>>(from, to);
        case FieldType::StringList:
            return copyValue<std::vector<std::string>>(from, to);
        case FieldType::Vec3List:
            return copyValue<std::vector<glm::vec3>>(from, to);
        case FieldType::Vec4List:
            return copyValue<std::vector<glm::vec4>>(from, to);
        // An enum travels as its int32_t value, the form in which Load writes it and SceneDump
        // reads it.
        case FieldType::Enum:
            return copyValue<int32_t>(from, to);
        case FieldType::Ref:
            return remap(*static_cast<const RefBase*>(from.member),
                         *static_cast<RefBase*>(to.member), map);
        case FieldType::RefList: {
            // The copy's list is sized first and then filled slot by slot, so order, null slots
            // and duplicates are kept: [child, outsider] becomes [copied child, outsider].
            const size_t n = from.listSize(from.member);
            to.listResize(to.member, n);
            for (size_t k = 0; k < n; ++k)
                remap(from.listAt(from.member, k), to.listAt(to.member, k), map);
            return;
        }
    }
}

// Copies the source component's fields into its clone, pairing them by name
// and type. A field of the clone that the source lacks, or declares with
// another type, stops the copy of that component with an error (the clone
// keeps the values copied so far and its defaults for the rest).
void copyFields(Component& src, Component& dst, const CloneMap& map) {
    // Each object has to describe itself, because a FieldInfo carries the address of that object's
    // own member: one list is read through, the other written through.
    Fields from;
    src.describe(from);
    Fields to;
    dst.describe(to);
    // The loop follows the clone's list, so a field that only the source declares is passed over
    // without a message.
    for (const FieldInfo& t : to.list()) {
        const FieldInfo* f = from.find(t.name);
        if (!f || f->type != t.type) {
            Log::error(
                "instantiate: field {}.{} is {} on the copy but {} on the source '{}'; the copy "
                "of its fields stops here",
                dst.typeName(), t.name, fieldTypeName(t.type),
                f ? fieldTypeName(f->type) : "missing", src.node().name());
            return;
        }
        copyField(*f, t, map);
    }
}

// Remembers which clone belongs to which source until copyFields() can run. Neither pointer owns
// its component; the nodes do.
struct Pair {
    Component* src;
    Component* dst;
};

// Takes local values and the node's own active flag, not inherited state, so position and activity
// in the hierarchy follow from the new parent.
void copyBasics(const Node& src, Node& dst) {
    dst.setActive(src.activeSelf());
    dst.setLayer(src.layer());
    dst.setLocalPosition(src.localPosition());
    dst.setLocalRotation(src.localRotation());
    dst.setLocalScale(src.localScale());
}

// Makes clones with default values and records them; no field is copied yet, since a reference may
// lead to a node that has no copy so far.
void cloneComponents(const Node& src, Node& dst, CloneMap& map, std::vector<Pair>& pairs) {
    for (const auto& c : src.components()) {
        if (c->dormant()) continue;  // a copy makes its own where it needs one
        std::unique_ptr<Component> copy = ComponentRegistry::create(c->typeName());
        if (!copy) {
            Log::error("instantiate: component type '{}' on '{}' is not registered; skipped",
                       c->typeName(), src.name());
            continue;
        }
        copy->setEnabled(c->enabled());
        // addComponent() takes ownership and leaves `copy` empty, so the map and the pair need the
        // pointer it returns.
        Component* d = dst.addComponent(std::move(copy));
        map[c.get()] = d;
        pairs.push_back({c.get(), d});
    }
}

void cloneChildren(const Node& src, Node& dst, CloneMap& map, std::vector<Pair>& pairs) {
    for (const auto& child : src.children()) {
        // Skips the whole subtree below this child as well, and none of it enters the map.
        if (child->isDestroying()) continue;
        Node* made = Scene::get().createNode(child->name(), &dst);
        map[child.get()] = made;
        copyBasics(*child, *made);
        cloneComponents(*child, *made, map, pairs);
        cloneChildren(*child, *made, map, pairs);
    }
}

}  // namespace

// Builds the complete tree first and copies fields last. If a component under child A refers to
// sibling B, B's copy must already be in the map, or remap() would leave the reference on the
// original B.
Node* Scene::instantiate(const Node& src, Node* parent) {
    beginBatch();
    CloneMap map;
    std::vector<Pair> pairs;
    Node* root = createNode(src.name(), parent);
    // cloneChildren() maps only children, so the root is entered here; otherwise references to src
    // itself would not move to the copy.
    map[&src] = root;
    copyBasics(src, *root);
    cloneComponents(src, *root, map, pairs);
    cloneChildren(src, *root, map, pairs);
    for (const Pair& p : pairs) copyFields(*p.src, *p.dst, map);
    endBatch();
    return root;
}
