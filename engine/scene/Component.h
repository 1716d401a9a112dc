#pragma once
// Base of all behaviours and engine features attached to a node.
//
// Lifecycle (only for components that are enabled on nodes active in the hierarchy):
//   awake      once, when the component is created on an active node, or at the
//              first activation of its node; scene files set fields before it
//   onEnable   after awake, and each time it becomes active and enabled again
//   start      once, before its first update
//   update     every logic frame, in creation order
//   lateUpdate every logic frame, after every update
//   onDisable  when it stops being active and enabled
//   onDestroy  when it is destroyed (only if it was awoken)
// An exception that escapes a callback is logged at error level; the frame goes on.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/Fields.h"

class Node;
class Collider;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    virtual const char* typeName() const = 0;
    virtual void describe(Fields&) {}

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onApplicationFocus(bool) {}
    virtual void onApplicationPause(bool) {}

    Node& node() const { return *node_; }
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    // Made ahead of need and kept out of sight until woken (see Node::addDormantComponent).
    bool dormant() const { return dormant_; }
    // Deferred to the end of the frame.
    void destroy();

    template <class T>
    T* getComponent() const;

private:
    friend class Node;
    friend class Scene;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool destroying_ = false;
    bool dormant_ = false;
    size_t order_ = 0;   // index in the scene's creation-ordered list
    bool live_ = false;  // in the scene's list of live components
};

// In the class body of every component: GLOMER_COMPONENT(ClassName)
#define GLOMER_COMPONENT(T)                      \
public:                                          \
    static constexpr const char* kTypeName = #T; \
    const char* typeName() const override {      \
        return #T;                               \
    }                                            \
                                                 \
private:
