/*
 * Collects request timings in one histogram per stage and turns them into percentile lines. add()
 * updates atomic counters from any thread, while summary() swaps them to zero as it reads. The
 * switch is only a flag for callers: add() itself does not look at it.
 */
#include "server/StageTimes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>

namespace StageTimes {
namespace {

constexpr int kStepsPerMs = 10;
constexpr int kSteps = 50 * kStepsPerMs;  // the last one also holds everything slower

struct Histogram {
    std::array<std::atomic<uint64_t>, kSteps> steps{};
    std::atomic<int64_t> maxMicros{0};
};

std::atomic<bool> on{false};
std::array<Histogram, kStages> histograms;
const char* const kNames[kStages] = {"queue", "store", "ranking", "reply", "write", "total"};

}  // namespace

void enable(bool value) {
    on = value;
}

bool enabled() {
    return on.load(std::memory_order_relaxed);
}

void add(Stage stage, Clock::duration took) {
    const int64_t micros =
        std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    Histogram& h = histograms[stage];
    // 1234 µs gives 1234 * 10 / 1000 = 12, the step from 1.2 to 1.3 ms.
    const int64_t step = std::min<int64_t>(micros * kStepsPerMs / 1000, kSteps - 1);
    h.steps[static_cast<size_t>(step)].fetch_add(1, std::memory_order_relaxed);
    int64_t seen = h.maxMicros.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a larger
    // maximum.
    while (micros > seen && !h.maxMicros.compare_exchange_weak(seen, micros)) {
    }
}

std::vector<std::string> summary() {
    std::vector<std::string> lines;
    for (int s = 0; s < kStages; ++s) {
        Histogram& h = histograms[static_cast<size_t>(s)];
        std::array<uint64_t, kSteps> counts{};
        uint64_t n = 0;
        for (int i = 0; i < kSteps; ++i) {
            // Counts added meanwhile fall into this summary or the next; none are lost.
            counts[static_cast<size_t>(i)] = h.steps[static_cast<size_t>(i)].exchange(0);
            n += counts[static_cast<size_t>(i)];
        }
        const int64_t maxMicros = h.maxMicros.exchange(0);
        if (n == 0) continue;
        // The upper edge of the step that holds the q-th share of the requests.
        const auto at = [&](double q) {
            // Rounds up to a whole request: the p99 of 10 requests is the 10th. The answer is a
            // step's upper edge, so it can exceed the exact max, and slower requests show as 50.0.
            const auto want = static_cast<uint64_t>(q * static_cast<double>(n) + 0.999999);
            uint64_t seen = 0;
            for (int i = 0; i < kSteps; ++i) {
                seen += counts[static_cast<size_t>(i)];
                if (seen >= want) return static_cast<double>(i + 1) / kStepsPerMs;
            }
            return static_cast<double>(kSteps) / kStepsPerMs;
        };
        char line[160];
        std::snprintf(line, sizeof line, "%s n=%llu p50=%.1f p99=%.1f p99.9=%.1f max=%.1f ms",
                      kNames[s], static_cast<unsigned long long>(n), at(0.5), at(0.99), at(0.999),
                      static_cast<double>(maxMicros) / 1000.0);
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace StageTimes
