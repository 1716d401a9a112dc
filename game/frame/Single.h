#pragma once
// Holder of a plain manager: created on first use of inst(), which then runs
// its DoInit(); Dispose() forgets it, so the next inst() makes a fresh one.
template <class T>
class Single {
public:
    virtual ~Single() = default;

    static T& inst() {
        if (!_danli) {
            _danli = new T();
            _danli->DoInit();
        }
        return *_danli;
    }
    static bool exists() { return _danli != nullptr; }

    virtual void DoInit() {}
    virtual void Dispose() {
        T* old = _danli;
        _danli = nullptr;
        delete old;
    }

protected:
    static inline T* _danli = nullptr;
};
