#include "server/RateLimiter.h"

#include <algorithm>

RateLimiter::RateLimiter(double perSecond)
    : rate_(perSecond), capacity_(std::max(1.0, perSecond)) {}

bool RateLimiter::allow(const std::string& client, Clock::time_point now) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    forgetIdle(now);
    auto [it, fresh] = buckets_.try_emplace(client);
    Bucket& b = it->second;
    if (fresh) {
        b.tokens = capacity_;
    } else {
        const double seconds = std::chrono::duration<double>(now - b.last).count();
        b.tokens = std::min(capacity_, b.tokens + std::max(0.0, seconds) * rate_);
    }
    b.last = now;
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

// A bucket that has been idle long enough to be full again carries no
// information; dropping those keeps the table as small as the set of clients
// active in the last few seconds.
void RateLimiter::forgetIdle(Clock::time_point now) {
    if (now - lastSweep_ < std::chrono::seconds(10)) return;
    lastSweep_ = now;
    const auto idle = std::chrono::duration<double>(std::max(2.0, 2.0 * capacity_ / rate_));
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (now - it->second.last > idle) {
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
}
