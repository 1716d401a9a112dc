#pragma once
// What a run's frames cost, for the run report: in every run the logic time of
// each frame (steps 2 to 6, on the monotonic clock) and the heap allocations of
// each whole frame (when the executable counts them); in a window also the time
// the renderer takes per frame (building the draw list, submitting it, waiting
// for the frame before last, presenting), the interval between two presents,
// and how long the process took from its start to its first presented frame.
// Samples go into storage reserved up front, so recording a frame never
// allocates; past the reserved count the oldest samples are overwritten.
#include <chrono>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <vector>

class FrameTimings {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameTimings(size_t capacity = 36000);  // ten minutes at 60 fps

    // Around a whole frame (allocations are counted between the two).
    void frameBegin();
    void frameEnd();
    // Around the logic of one frame.
    void logicBegin(Clock::time_point now = Clock::now());
    void logicEnd(Clock::time_point now = Clock::now());
    // Around the renderer's work of one frame, present included.
    void renderBegin(Clock::time_point now = Clock::now());
    void presented(Clock::time_point now = Clock::now());

    size_t frames() const { return frames_; }
    // Milliseconds from the process start to the first present (negative before it).
    double startToFirstFrameMs() const { return firstFrameMs_; }

    struct Percentiles {
        double median = 0, p95 = 0, p99 = 0;
    };
    // Nearest-rank percentiles of the recorded samples (zero when there are none).
    static Percentiles percentiles(std::vector<float> samples);
    Percentiles renderMs() const { return percentiles(render_); }
    Percentiles presentIntervalMs() const { return percentiles(interval_); }
    Percentiles logicMs() const { return percentiles(logic_); }

    // Heap allocations per frame over the run's steady part: the later half of the
    // recorded frames (start-up, loading and the first pools are behind it).
    struct Allocations {
        size_t frames = 0;
        double mean = 0;
        int64_t max = 0;
    };
    Allocations steadyAllocations() const;

    // Set by an executable that counts its heap allocations: the count so far.
    static inline int64_t (*allocationCount)() = nullptr;

    // Window figures (render, presents, start-up).
    nlohmann::ordered_json toJson() const;
    // Every run's figures: logic time and allocations per frame.
    nlohmann::ordered_json frameCostJson() const;

    // When the process started (static initialisation, before main).
    static Clock::time_point processStart();

private:
    void push(std::vector<float>& ring, size_t& count, float value);

    size_t capacity_;
    std::vector<float> render_, interval_, logic_;
    std::vector<int64_t> allocs_;  // per frame, oldest first until the ring wraps
    size_t renderCount_ = 0, intervalCount_ = 0, frames_ = 0, logicCount_ = 0, allocCount_ = 0;
    Clock::time_point renderStart_{}, lastPresent_{}, logicStart_{};
    int64_t frameAllocStart_ = 0;
    bool rendering_ = false;
    double firstFrameMs_ = -1.0;
};
