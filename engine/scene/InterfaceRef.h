#pragma once
// A weak handle to a component seen through one of its interfaces (ColorTarget,
// TextTarget, ...): reads as null once the component is gone. In scene files
// it is set like any component reference; given a node, it takes the first
// component of that node offering the interface.
#include "engine/scene/Node.h"
#include "engine/scene/RefBase.h"

template <class I>
class InterfaceRef : public RefBase {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    InterfaceRef(I* p) { set(p); }
    InterfaceRef(const InterfaceRef& o) : RefBase() {
        tok_ = o.tok_;
        ptr_ = o.ptr_;
    }
    InterfaceRef& operator=(const InterfaceRef& o) {
        tok_ = o.tok_;
        ptr_ = o.ptr_;
        return *this;
    }
    InterfaceRef& operator=(I* p) {
        set(p);
        return *this;
    }

    I* get() const { return object() ? ptr_ : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The component behind the interface (its node is the label's or graphic's node).
    Component* component() const { return dynamic_cast<Component*>(object()); }

    bool assign(Object* o) override {
        if (!o) {
            set(nullptr);
            return true;
        }
        if (I* i = dynamic_cast<I*>(o)) {
            set(i);
            return true;
        }
        if (Node* n = dynamic_cast<Node*>(o)) {
            if (I* i = n->getComponent<I>()) {
                set(i);
                return true;
            }
        }
        return false;
    }

private:
    void set(I* p) {
        Object* o = dynamic_cast<Object*>(p);
        if (!o) {
            tok_.reset();
            ptr_ = nullptr;
            return;
        }
        tok_ = o->token();
        ptr_ = p;
    }
    I* ptr_ = nullptr;
};
