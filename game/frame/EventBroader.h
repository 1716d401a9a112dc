#pragma once
// The string-keyed event broadcaster. Listeners subscribe under a name and are
// called with one payload of any type (std::any: a bool, int32, int64, float,
// a small record, or empty for none). Subscribing the same callback twice
// keeps one subscription.
//
// A broadcast calls the listeners that were subscribed when it began: each
// name's list is copy-on-write, so listeners may subscribe, unsubscribe or
// broadcast from inside a call without disturbing the broadcast under way.
#include <any>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Callback.h"
#include "game/frame/Single.h"

class EventBroader : public Single<EventBroader> {
public:
    using Listener = Callback<void(const std::any&)>;

    // Readies the count of a name broadcast now and then, so that its first broadcast
    // allocates nothing (the report lists only names broadcast at least once).
    void Expect(std::string_view key);
    void AddEvent(std::string_view key, const Listener& eve);
    void RemoveEvent(std::string_view key, const Listener& eve);
    void BroadEvent(std::string_view key, const std::any& param = {});
    void ClearEvent(std::string_view key);
    void CleanEvent();

    // How many listeners a name has (tests, diagnostics).
    size_t ListenerCount(std::string_view key) const;
    bool HasEntry(std::string_view key) const;
    // Broadcast counts by name since start, for the run report.
    std::map<std::string, int64_t> BroadcastCounts() const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using List = std::shared_ptr<const std::vector<Listener>>;
    std::unordered_map<std::string, List, Hash, std::equal_to<>> events;
    std::unordered_map<std::string, int64_t, Hash, std::equal_to<>> counts;
    mutable std::recursive_mutex locker;
};
