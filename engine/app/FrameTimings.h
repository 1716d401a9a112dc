#pragma once
// What a windowed run's frames cost in wall-clock time, for the run report:
// the time the renderer takes per frame (building the draw list, submitting it,
// waiting for the frame before last, presenting), the interval between two
// presents, and how long the process took from its start to its first
// presented frame. Samples go into storage reserved up front, so recording a
// frame never allocates; past the reserved count the oldest samples are
// overwritten.
#include <chrono>
#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <vector>

class FrameTimings {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameTimings(size_t capacity = 36000);  // ten minutes at 60 fps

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

    nlohmann::ordered_json toJson() const;

    // When the process started (static initialisation, before main).
    static Clock::time_point processStart();

private:
    void push(std::vector<float>& ring, size_t& count, float value);

    size_t capacity_;
    std::vector<float> render_, interval_;
    size_t renderCount_ = 0, intervalCount_ = 0, frames_ = 0;
    Clock::time_point renderStart_{}, lastPresent_{};
    bool rendering_ = false;
    double firstFrameMs_ = -1.0;
};
