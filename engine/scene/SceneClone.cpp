// instantiate(): deep copy of a subtree through the components' field lists.
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace {

// Walks a source component's fields and remembers where each one lives.
class Collect : public Fields {
public:
    std::vector<void*> ptrs;
    void field(const char*, bool& v) override { ptrs.push_back(&v); }
    void field(const char*, int32_t& v) override { ptrs.push_back(&v); }
    void field(const char*, int64_t& v) override { ptrs.push_back(&v); }
    void field(const char*, float& v) override { ptrs.push_back(&v); }
    void field(const char*, double& v) override { ptrs.push_back(&v); }
    void field(const char*, std::string& v) override { ptrs.push_back(&v); }
    void field(const char*, glm::vec2& v) override { ptrs.push_back(&v); }
    void field(const char*, glm::vec3& v) override { ptrs.push_back(&v); }
    void field(const char*, glm::vec4& v) override { ptrs.push_back(&v); }
    void field(const char*, glm::quat& v) override { ptrs.push_back(&v); }
    void field(const char*, std::vector<int32_t>& v) override { ptrs.push_back(&v); }
    void field(const char*, std::vector<float>& v) override { ptrs.push_back(&v); }
    void field(const char*, std::vector<std::string>& v) override { ptrs.push_back(&v); }
    void field(const char*, std::vector<glm::vec3>& v) override { ptrs.push_back(&v); }
    void field(const char*, std::vector<glm::vec4>& v) override { ptrs.push_back(&v); }
    void field(const char*, RefBase& v) override { ptrs.push_back(&v); }
    void refList(const char*, size_t& count, RefBase& (*at)(void*, size_t), void (*)(void*, size_t),
                 void* list) override {
        ptrs.push_back(list);
        counts.push_back(count);
        ats.push_back(at);
    }
    std::vector<size_t> counts;
    std::vector<RefBase& (*)(void*, size_t)> ats;
};

// Walks the clone's fields in the same order and copies from the source.
class Copy : public Fields {
public:
    Copy(const Collect& src, const std::unordered_map<const Object*, Object*>& map)
        : src_(src), map_(map) {}

    template <class T>
    void plain(T& v) {
        if (i_ < src_.ptrs.size()) v = *static_cast<const T*>(src_.ptrs[i_]);
        ++i_;
    }
    void field(const char*, bool& v) override { plain(v); }
    void field(const char*, int32_t& v) override { plain(v); }
    void field(const char*, int64_t& v) override { plain(v); }
    void field(const char*, float& v) override { plain(v); }
    void field(const char*, double& v) override { plain(v); }
    void field(const char*, std::string& v) override { plain(v); }
    void field(const char*, glm::vec2& v) override { plain(v); }
    void field(const char*, glm::vec3& v) override { plain(v); }
    void field(const char*, glm::vec4& v) override { plain(v); }
    void field(const char*, glm::quat& v) override { plain(v); }
    void field(const char*, std::vector<int32_t>& v) override { plain(v); }
    void field(const char*, std::vector<float>& v) override { plain(v); }
    void field(const char*, std::vector<std::string>& v) override { plain(v); }
    void field(const char*, std::vector<glm::vec3>& v) override { plain(v); }
    void field(const char*, std::vector<glm::vec4>& v) override { plain(v); }
    void field(const char*, RefBase& v) override {
        if (i_ < src_.ptrs.size()) remap(*static_cast<const RefBase*>(src_.ptrs[i_]), v);
        ++i_;
    }
    void refList(const char*, size_t&, RefBase& (*at)(void*, size_t), void (*resize)(void*, size_t),
                 void* list) override {
        if (i_ < src_.ptrs.size()) {
            const size_t n = src_.counts[list_];
            resize(list, n);
            for (size_t k = 0; k < n; ++k) remap(src_.ats[list_](src_.ptrs[i_], k), at(list, k));
            ++list_;
        }
        ++i_;
    }

private:
    void remap(const RefBase& from, RefBase& to) {
        Object* o = from.object();
        auto it = map_.find(o);
        to.assign(it != map_.end() ? it->second : o);
    }
    const Collect& src_;
    const std::unordered_map<const Object*, Object*>& map_;
    size_t i_ = 0;
    size_t list_ = 0;
};

struct Pair {
    Component* src;
    Component* dst;
};

void copyBasics(const Node& src, Node& dst) {
    dst.setActive(src.activeSelf());
    dst.setLayer(src.layer());
    dst.setLocalPosition(src.localPosition());
    dst.setLocalRotation(src.localRotation());
    dst.setLocalScale(src.localScale());
}

void cloneComponents(const Node& src, Node& dst, std::unordered_map<const Object*, Object*>& map,
                     std::vector<Pair>& pairs) {
    for (const auto& c : src.components()) {
        std::unique_ptr<Component> copy = ComponentRegistry::create(c->typeName());
        if (!copy) {
            Log::error("instantiate: component type '{}' on '{}' is not registered; skipped",
                       c->typeName(), src.name());
            continue;
        }
        copy->setEnabled(c->enabled());
        Component* d = dst.addComponent(std::move(copy));
        map[c.get()] = d;
        pairs.push_back({c.get(), d});
    }
}

void cloneChildren(const Node& src, Node& dst, std::unordered_map<const Object*, Object*>& map,
                   std::vector<Pair>& pairs) {
    for (const auto& child : src.children()) {
        if (child->isDestroying()) continue;
        Node* made = Scene::get().createNode(child->name(), &dst);
        map[child.get()] = made;
        copyBasics(*child, *made);
        cloneComponents(*child, *made, map, pairs);
        cloneChildren(*child, *made, map, pairs);
    }
}

}  // namespace

Node* Scene::instantiate(const Node& src, Node* parent) {
    beginBatch();
    std::unordered_map<const Object*, Object*> map;
    std::vector<Pair> pairs;
    Node* root = createNode(src.name(), parent);
    map[&src] = root;
    copyBasics(src, *root);
    cloneComponents(src, *root, map, pairs);
    cloneChildren(src, *root, map, pairs);
    for (const Pair& p : pairs) {
        Collect collect;
        p.src->describe(collect);
        Copy copy(collect, map);
        p.dst->describe(copy);
    }
    endBatch();
    return root;
}
