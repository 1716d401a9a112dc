/*
 * Keeps a list of listeners and a broadcast count for each event name, in two separate maps under
 * one recursive lock. Adding or removing a listener builds a new list and swaps the pointer, and a
 * broadcast walks the list it picked up at its start. Clearing events drops listeners but leaves
 * the counts, which run on for the report.
 */
#include "game/frame/EventBroader.h"

#include <algorithm>

void EventBroader::AddEvent(std::string_view key, const Listener& eve) {
    if (!eve) return;
    std::lock_guard<std::recursive_mutex> lock(locker);
    auto it = events.find(key);
    if (it == events.end())
        it = events.emplace(std::string(key), std::make_shared<std::vector<Listener>>()).first;
    // Its count's entry now, so that the first broadcast of it allocates nothing.
    if (counts.find(key) == counts.end()) counts.emplace(std::string(key), 0);
    const auto& cur = *it->second;
    if (std::find(cur.begin(), cur.end(), eve) != cur.end()) return;
    // Published lists are never edited in place, since a broadcast further up the call stack may
    // be walking this one.
    auto next = std::make_shared<std::vector<Listener>>(cur);
    next->push_back(eve);
    it->second = std::move(next);
}

void EventBroader::Expect(std::string_view key) {
    std::lock_guard<std::recursive_mutex> lock(locker);
    if (counts.find(key) == counts.end()) counts.emplace(std::string(key), 0);
}

void EventBroader::RemoveEvent(std::string_view key, const Listener& eve) {
    if (!eve) return;
    std::lock_guard<std::recursive_mutex> lock(locker);
    auto it = events.find(key);
    if (it == events.end()) return;
    const auto& cur = *it->second;
    auto pos = std::find(cur.begin(), cur.end(), eve);
    if (pos == cur.end()) return;
    auto next = std::make_shared<std::vector<Listener>>(cur);
    // The position belongs to the old list, so it is carried over as an offset: a match at index 2
    // erases index 2 of the copy.
    next->erase(next->begin() + (pos - cur.begin()));
    it->second = std::move(next);  // an emptied list stays
}

void EventBroader::BroadEvent(std::string_view key, const std::any& param) {
    // The lock is held while listeners run. It is recursive so that they can call back in on the
    // same thread; other threads wait until the broadcast ends.
    std::lock_guard<std::recursive_mutex> lock(locker);
    // Counted before the listener lookup, so broadcasts that nobody hears are included.
    if (auto c = counts.find(key); c != counts.end())
        ++c->second;
    else
        counts.emplace(std::string(key), 1);
    auto it = events.find(key);
    if (it == events.end()) return;
    // If the first listener removes the second, this loop still reaches the second; the next
    // broadcast does not.
    const List snapshot = it->second;  // keeps this broadcast's list alive and unchanged
    for (const Listener& l : *snapshot) {
        if (l) l(param);
    }
}

void EventBroader::ClearEvent(std::string_view key) {
    std::lock_guard<std::recursive_mutex> lock(locker);
    auto it = events.find(key);
    if (it != events.end()) events.erase(it);
}

void EventBroader::CleanEvent() {
    std::lock_guard<std::recursive_mutex> lock(locker);
    events.clear();
}

size_t EventBroader::ListenerCount(std::string_view key) const {
    std::lock_guard<std::recursive_mutex> lock(locker);
    auto it = events.find(key);
    return it == events.end() ? 0 : it->second->size();
}

bool EventBroader::HasEntry(std::string_view key) const {
    std::lock_guard<std::recursive_mutex> lock(locker);
    // True also for a name whose listeners have all been removed one by one; ClearEvent is what
    // drops the entry.
    return events.find(key) != events.end();
}

std::map<std::string, int64_t> EventBroader::BroadcastCounts() const {
    std::lock_guard<std::recursive_mutex> lock(locker);
    std::map<std::string, int64_t> out;
    for (const auto& [key, n] : counts) {
        if (n > 0) out.emplace(key, n);  // listened to and never broadcast: not counted
    }
    return out;
}
