#pragma once
// A small map that enumerates in insertion order (stored dictionaries and the
// managers that write them depend on that order). Lookups are linear: the
// game's dictionaries hold tens of entries.
#include <utility>
#include <vector>

template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    bool contains(const K& k) const { return findIt(k) != items_.end(); }
    V* find(const K& k) {
        auto it = findIt(k);
        return it == items_.end() ? nullptr : &it->second;
    }
    const V* find(const K& k) const {
        auto it = findIt(k);
        return it == items_.end() ? nullptr : &it->second;
    }
    // Inserts at the end when absent; overwrites in place when present.
    void set(const K& k, V v) {
        if (V* cur = find(k))
            *cur = std::move(v);
        else
            items_.emplace_back(k, std::move(v));
    }
    V& operator[](const K& k) {
        if (V* cur = find(k)) return *cur;
        items_.emplace_back(k, V{});
        return items_.back().second;
    }
    bool erase(const K& k) {
        auto it = findIt(k);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    void clear() { items_.clear(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    bool operator==(const OrderedMap& o) const { return items_ == o.items_; }

private:
    auto findIt(const K& k) const {
        auto it = items_.begin();
        for (; it != items_.end(); ++it) {
            if (it->first == k) break;
        }
        return it;
    }
    auto findIt(const K& k) {
        auto it = items_.begin();
        for (; it != items_.end(); ++it) {
            if (it->first == k) break;
        }
        return it;
    }
    std::vector<Entry> items_;
};
