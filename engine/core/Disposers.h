#pragma once
// One teardown for the app's global state. Whatever creates global state on
// first use (the singleton holders, the timer facade, the entry's statics)
// registers a disposer under a key; disposeAll() runs them newest first, so a
// manager goes before the managers it was built on. The engine's shutdown and
// the test fixture call it, so no state outlives a run or leaks into the next
// test.
#include <functional>
#include <utility>
#include <vector>

class Disposers {
public:
    // Registers `dispose` under `key` (the address of the state it clears); a
    // key registered again moves to the newest place.
    static void add(const void* key, std::function<void()> dispose);
    // Forgets a key (its state was cleared another way).
    static void remove(const void* key);
    // Runs every disposer, newest first; disposers that register new ones
    // (a manager touching another on its way out) have those run too.
    static void disposeAll();
    static size_t count();

private:
    static std::vector<std::pair<const void*, std::function<void()>>>& list();
};
