#pragma once
// A node of the scene graph: name, own active flag, parent and ordered
// children (which it owns), a local transform, a layer and components.
// World transforms are cached and recomputed on demand when dirty.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

class Scene;

class Node : public Object {
public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l; }

    // Activation: active in hierarchy = own flag and every ancestor's.
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    // Hierarchy.
    Node* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Moves this node under `p` (null: a scene root), at the end of its children.
    // With keepWorld the world transform stays as it was.
    void setParent(Node* p, bool keepWorld = false);
    int siblingIndex() const;
    void setSiblingIndex(int i);
    // Room for `n` children, so that a parent that gathers many now and then (blocks in the
    // air) allocates nothing when it does.
    void reserveChildren(size_t n) { children_.reserve(n); }
    // A direct child by name.
    Node* findChild(std::string_view name) const;
    // A descendant by path ("camParent/fog"); "" is this node.
    Node* find(std::string_view path) const;
    // The first descendant (depth first, this node included) with that name.
    Node* findDeep(std::string_view name);
    bool isChildOf(const Node* ancestor) const;

    // Local transform.
    const glm::vec3& localPosition() const { return pos_; }
    const glm::quat& localRotation() const { return rot_; }
    const glm::vec3& localScale() const { return scale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;  // degrees
    void setLocalEulerAngles(const glm::vec3& deg);

    // World transform.
    const glm::mat4& worldMatrix() const;
    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;  // degrees, world
    void setEulerAngles(const glm::vec3& deg);
    glm::vec3 lossyScale() const;
    glm::vec3 transformPoint(const glm::vec3& local) const;
    // Where `local` is in the world, near enough to rule far things out (its rounding
    // may differ from transformPoint's): a node whose matrix is out of date is not
    // given a new one for it, only its parent's is brought up to date.
    glm::vec3 roughWorldPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 forward() const;  // world +Z of this node
    glm::vec3 right() const;
    glm::vec3 up() const;
    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Turns +Z toward `target`; keeps the rotation when the target is where the node is.
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0.f, 1.f, 0.f});

    // Components.
    template <class T>
    T* addComponent();
    Component* addComponent(std::unique_ptr<Component> c);
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getOrAddComponent() {
        if (T* c = getComponent<T>()) return c;
        // One made ahead comes in as this add would have.
        if (T* c = wakeComponent<T>()) return c;
        return addComponent<T>();
    }
    // A component made now so that adding it later allocates nothing: disabled, and out of
    // sight (no getComponent finds it, dumps and clones leave it out, no frame steps it) until
    // wakeComponent<T>() brings it in exactly as addComponent<T>() would have then: last in
    // the node's components and in the scene's creation order, enabled.
    template <class T>
    T* addDormantComponent();
    // The dormant T, woken; null when there is none.
    template <class T>
    T* wakeComponent();
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Deferred to the end of the frame; the node and its subtree read as null after.
    void destroy();
    bool isDestroying() const { return destroying_; }

    // Survives loading another scene.
    bool persistent() const { return persistent_; }

private:
    friend class Scene;
    friend class Physics;
    void markDirty();
    void localChanged();
    void wake(Component& c);
    // This node's place under its root changed (its own transform, or a new parent): the
    // contact step keeps each listed collider's rough place in its root's frame.
    void placeUnderRootChanged() {
        if (collidersBelow_ && framesHook_) framesHook_(*this);
    }
    static void (*framesHook_)(Node&);
    void collectActive(std::vector<Node*>& out);

    // The own flag and every ancestor's, kept up to date as they change (the scene sets it down
    // a subtree whose state flips, before any component hears of it).
    bool activeUnder(const Node* parent) const {
        return active_ && (!parent || parent->activeInHierarchy_);
    }

    std::string name_;
    bool active_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;
    bool persistent_ = false;
    int layer_ = 0;
    Node* parent_ = nullptr;
    // Where this node was last appended among its siblings. Siblings only move
    // towards the front as earlier ones leave, so detaching searches between the
    // front and this hint: pooled nodes that come and go under a parent with
    // thousands of children are found without scanning them all.
    size_t siblingHint_ = 0;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    glm::vec3 pos_{0.f};
    glm::quat rot_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 scale_{1.f};
    mutable glm::mat4 world_{1.f};
    mutable bool dirty_ = true;
    // Colliders listed for contacts on this node and below it (kept by the contact step; at
    // least the true number, so that a move of a subtree without any is not walked).
    uint32_t collidersBelow_ = 0;
};

template <class T>
T* Node::addComponent() {
    return static_cast<T*>(addComponent(std::unique_ptr<Component>(new T)));
}

template <class T>
T* Node::addDormantComponent() {
    auto c = std::unique_ptr<Component>(new T);
    c->enabled_ = false;
    c->dormant_ = true;
    return static_cast<T*>(addComponent(std::move(c)));
}

template <class T>
T* Node::wakeComponent() {
    for (const auto& c : components_) {
        // Of that very type: one made for a derived type is kept for whoever made it.
        const Component& held = *c;
        if (!held.dormant_ || held.destroying_ || typeid(held) != typeid(T)) continue;
        T* t = static_cast<T*>(c.get());
        wake(*t);
        return t;
    }
    return nullptr;
}

template <class T>
T* Node::getComponent() const {
    for (const auto& c : components_) {
        if (c->destroying_ || c->dormant_) continue;
        if (T* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroying_ || c->dormant_) continue;
        if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* Node::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_) {
        if (!includeInactive && !ch->active_) continue;
        if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Node::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (const auto& ch : children_) {
        if (!includeInactive && !ch->active_) continue;
        for (T* t : ch->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <class T>
T* Component::getComponent() const {
    return node_->getComponent<T>();
}
