#pragma once
// A string-keyed registry of objects (used by list rows).
#include <any>
#include <cassert>
#include <string>
#include <unordered_map>

class ObjectCollecter {
public:
    // Stores or replaces; an empty key is ignored.
    template <class T>
    void AddObj(const std::string& key, T obj) {
        if (key.empty()) return;
        dic[key] = std::move(obj);
    }
    // The object under `key` as a T; nothing for an empty key or an absent or empty entry.
    template <class T>
    T* GetObj(const std::string& key) {
        if (key.empty()) return nullptr;
        auto it = dic.find(key);
        if (it == dic.end() || !it->second.has_value()) return nullptr;
        T* t = std::any_cast<T>(&it->second);
        assert(t && "ObjectCollecter: the entry has another type");
        return t;
    }
    void Clean() { dic.clear(); }

    std::unordered_map<std::string, std::any> dic;
};
