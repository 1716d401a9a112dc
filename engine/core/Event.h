#pragma once
// A multicast event: subscribers are callbacks with identity (subscribing the
// same one twice keeps one); raising calls those subscribed when it began.
// An event nobody subscribed to holds no list (making one costs nothing).
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Callback.h"

template <class... A>
class Event {
public:
    using Handler = Callback<void(A...)>;

    void add(const Handler& h) {
        if (!h || contains(h)) return;
        auto next = list_ ? std::make_shared<std::vector<Handler>>(*list_)
                          : std::make_shared<std::vector<Handler>>();
        next->push_back(h);
        list_ = std::move(next);
    }
    void remove(const Handler& h) {
        if (!list_) return;
        auto pos = std::find(list_->begin(), list_->end(), h);
        if (pos == list_->end()) return;
        auto next = std::make_shared<std::vector<Handler>>(*list_);
        next->erase(next->begin() + (pos - list_->begin()));
        list_ = std::move(next);
    }
    void clear() { list_.reset(); }
    size_t size() const { return list_ ? list_->size() : 0; }
    void operator()(A... a) const {
        const auto snapshot = list_;
        if (!snapshot) return;
        for (const Handler& h : *snapshot) h(a...);
    }

private:
    bool contains(const Handler& h) const {
        return list_ && std::find(list_->begin(), list_->end(), h) != list_->end();
    }
    std::shared_ptr<std::vector<Handler>> list_;
};
