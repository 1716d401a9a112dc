#pragma once
// A first-in first-out queue of ids in one growing ring buffer: once it has
// reached its working size, taking and giving back allocate nothing.
#include <algorithm>
#include <cstdint>
#include <vector>

class IdQueue {
public:
    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    void push(int32_t id) {
        if (count_ == buf_.size()) grow();
        buf_[(head_ + count_) % buf_.size()] = id;
        ++count_;
    }
    int32_t pop() {
        const int32_t id = buf_[head_];
        head_ = (head_ + 1) % buf_.size();
        --count_;
        return id;
    }
    bool contains(int32_t id) const {
        for (size_t i = 0; i < count_; ++i) {
            if (buf_[(head_ + i) % buf_.size()] == id) return true;
        }
        return false;
    }
    int32_t at(size_t i) const { return buf_[(head_ + i) % buf_.size()]; }
    // Room for `n` ids, so that the queue allocates nothing until it holds more.
    void reserve(size_t n) {
        if (n > buf_.size()) grow(n);
    }
    // Lowest id first from now on.
    void sort() {
        std::vector<int32_t> ids(count_);
        for (size_t i = 0; i < count_; ++i) ids[i] = at(i);
        std::sort(ids.begin(), ids.end());
        for (size_t i = 0; i < count_; ++i) buf_[i] = ids[i];
        head_ = 0;
    }

private:
    void grow(size_t atLeast = 0) {
        std::vector<int32_t> next(std::max(atLeast, buf_.empty() ? size_t(8) : buf_.size() * 2));
        for (size_t i = 0; i < count_; ++i) next[i] = at(i);
        buf_ = std::move(next);
        head_ = 0;
    }
    std::vector<int32_t> buf_;
    size_t head_ = 0;
    size_t count_ = 0;
};
