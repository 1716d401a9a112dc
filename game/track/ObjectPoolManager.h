/*
 * Recycles shared objects by type: GetFromPool takes from the front of a type's free queue or
 * makes a new object, and the return calls put objects at the back. Objects are held as
 * shared_ptr<void>, so one Pool type serves every T, and the cast back is right because the pool's
 * key comes from T itself. A recycled object keeps the state it was returned with.
 */
#pragma once
// Pools of plain objects, one per type.
#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "game/frame/Single.h"

class ObjectPoolManager : public Single<ObjectPoolManager> {
public:
    // The oldest free T, or a new one; recorded as handed out.
    template <class T>
    std::shared_ptr<T> GetFromPool() {
        Pool& p = pools[key<T>()];
        std::shared_ptr<void> o;
        if (!p.free.empty()) {
            o = p.free.front();
            p.free.pop_front();
        } else {
            o = std::make_shared<T>();
        }
        p.used.push_back(o);
        return std::static_pointer_cast<T>(o);
    }
    template <class T>
    void ReturnPool(const std::shared_ptr<T>& obj) {
        if (!obj) return;
        Pool& p = pools[key<T>()];
        const std::shared_ptr<void> o = obj;
        // The search keeps an object returned twice from being queued twice, which would hand it
        // to two users at once.
        if (std::find(p.free.begin(), p.free.end(), o) == p.free.end()) p.free.push_back(o);
        auto it = std::find(p.used.begin(), p.used.end(), o);
        if (it != p.used.end()) p.used.erase(it);
    }
    void ReturnAllObjes(const std::string& k) {
        if (k.empty()) {
            Log::error("key == null");
            return;
        }
        auto it = pools.find(k);
        if (it == pools.end()) return;
        Pool& p = it->second;
        for (const auto& o : p.used) {
            if (std::find(p.free.begin(), p.free.end(), o) == p.free.end()) p.free.push_back(o);
        }
        p.used.clear();
    }
    template <class T>
    void ReturnAllObjes() {
        ReturnAllObjes(key<T>());
    }
    void CleanAllObjs(const std::string& k) {
        if (k.empty()) {
            Log::error("key == null");
            return;
        }
        // Drops only the pool's own references; an object someone still holds lives on.
        pools.erase(k);
    }
    template <class T>
    void CleanAllObjs() {
        CleanAllObjs(key<T>());
    }

    template <class T>
    static std::string key() {
        return typeid(T).name();
    }
    template <class T>
    size_t freeCount() const {
        auto it = pools.find(key<T>());
        return it == pools.end() ? 0 : it->second.free.size();
    }

private:
    struct Pool {
        std::deque<std::shared_ptr<void>> free;
        std::vector<std::shared_ptr<void>> used;
    };
    std::unordered_map<std::string, Pool> pools;
};
