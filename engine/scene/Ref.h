#pragma once
// Weak handle to a node or component: reads as null once the object is gone
// (destruction is deferred to the end of the frame, so a handle stays valid
// for the rest of the frame in which destroy() was called).
#include <type_traits>

#include "engine/scene/Node.h"
#include "engine/scene/RefBase.h"

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { set(p); }
    Ref(const Ref& o) : RefBase() { tok_ = o.tok_; }
    Ref& operator=(const Ref& o) {
        tok_ = o.tok_;
        return *this;
    }
    Ref& operator=(T* p) {
        set(p);
        return *this;
    }

    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

    bool assign(Object* o) override {
        if (!o) {
            reset();
            return true;
        }
        if (T* t = dynamic_cast<T*>(o)) {
            set(t);
            return true;
        }
        // A reference to a component type given as its node: the first such component.
        if constexpr (std::is_base_of_v<Component, T>) {
            if (Node* n = dynamic_cast<Node*>(o)) {
                if (T* c = n->getComponent<T>()) {
                    set(c);
                    return true;
                }
            }
        }
        return false;
    }

private:
    void set(T* p) {
        if (p)
            tok_ = static_cast<Object*>(p)->token();
        else
            tok_.reset();
    }
};
