#pragma once
// Requests per client address: a token bucket that refills `perSecond` tokens
// a second and holds one second's worth (at least one request). A rate of 0
// lets everything through.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit RateLimiter(double perSecond);

    // Takes one token for `client`; false when its bucket is empty.
    bool allow(const std::string& client, Clock::time_point now = Clock::now());

    double rate() const { return rate_; }
    double capacity() const { return capacity_; }

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point last;
    };
    void forgetIdle(Clock::time_point now);

    double rate_;
    double capacity_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};
