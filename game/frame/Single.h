#pragma once
// Holder of a plain manager: created on first use of inst(), which then runs
// its DoInit() and registers its Dispose() with the app's one teardown
// (Disposers::disposeAll, run by the engine's shutdown and by the test
// fixture); Dispose() forgets it, so the next inst() makes a fresh one.
#include "engine/core/Disposers.h"

template <class T>
class Single {
public:
    virtual ~Single() = default;

    static T& inst() {
        if (!_danli) {
            _danli = new T();
            _danli->DoInit();
            // After DoInit: the managers it touched are older, so they outlive it.
            Disposers::add(&_danli, [] {
                if (_danli) _danli->Dispose();
            });
        }
        return *_danli;
    }
    static bool exists() { return _danli != nullptr; }

    virtual void DoInit() {}
    virtual void Dispose() {
        Disposers::remove(&_danli);
        T* old = _danli;
        _danli = nullptr;
        delete old;
    }

protected:
    // Owned by the holder: deleted by Dispose() (a raw pointer, so that nothing
    // is torn down by static destruction at exit, in an order nobody chose).
    static inline T* _danli = nullptr;
};
