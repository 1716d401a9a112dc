/*
 * Keeps teardown functions in one list ordered by registration and runs them from the back. A key
 * occurs at most once, since adding drops its old entry first.
 */
#include "engine/core/Disposers.h"

#include <algorithm>

#include "engine/core/Log.h"

std::vector<std::pair<const void*, std::function<void()>>>& Disposers::list() {
    static std::vector<std::pair<const void*, std::function<void()>>> l;
    return l;
}

void Disposers::add(const void* key, std::function<void()> dispose) {
    remove(key);
    list().emplace_back(key, std::move(dispose));
}

void Disposers::remove(const void* key) {
    auto& l = list();
    l.erase(std::remove_if(l.begin(), l.end(), [key](const auto& e) { return e.first == key; }),
            l.end());
}

void Disposers::disposeAll() {
    auto& l = list();
    // A disposer that keeps re-creating what it disposes would never end.
    for (int guard = 0; !l.empty() && guard < 10000; ++guard) {
        // Moved out and popped before the call, because fn may itself add or remove entries and so
        // shift or reallocate the list under it.
        std::function<void()> fn = std::move(l.back().second);
        l.pop_back();
        try {
            fn();
        } catch (const std::exception& e) {
            Log::error("teardown: a disposer failed: {}", e.what());
        }
    }
    if (!l.empty()) {
        Log::error("teardown: {} disposers keep coming back; dropped", l.size());
        l.clear();
    }
}

size_t Disposers::count() {
    return list().size();
}
