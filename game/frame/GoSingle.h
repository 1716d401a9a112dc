#pragma once
// Holder of a manager that must be a component: inst() makes a node named
// after the type, keeps it across scene loads, adds the component, runs its
// DoInit() and registers its Dispose() with the app's one teardown
// (Disposers::disposeAll). A destroyed node counts as none, so the next
// inst() rebuilds.
#include "engine/core/Disposers.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Scene.h"

template <class T>
class GoSingle : public Component {
public:
    static T& inst() {
        if (!_inst) {
            Node* n = Scene::get().createNode(T::kTypeName);
            Scene::get().setPersistent(*n);
            T* c = n->addComponent<T>();
            _inst = c;
            c->DoInit();
            Disposers::add(&_inst, [] {
                if (T* t = _inst.get()) t->Dispose();
                _inst = nullptr;
            });
        }
        return *_inst.get();
    }
    static bool exists() { return static_cast<bool>(_inst); }

    virtual void DoInit() {}
    virtual void Dispose() {
        Disposers::remove(&_inst);
        if (T* c = _inst.get()) Scene::get().destroy(c->node());
        _inst = nullptr;
    }

protected:
    static inline Ref<T> _inst;
};
