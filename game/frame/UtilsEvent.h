#pragma once
// Calls a callback field when it is set; does nothing when it is not.
#include <utility>

struct UtilsEvent {
    template <class F, class... A>
    static void Excute(const F& callback, A&&... args) {
        if (callback) callback(std::forward<A>(args)...);
    }
};
