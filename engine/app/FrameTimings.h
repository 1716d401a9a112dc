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
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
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
    // Around the renderer's work of one frame: the draw list built and submitted,
    // then the present call (the frame cap's wait between the two is not counted).
    void renderBegin(Clock::time_point now = Clock::now());
    void drawn(Clock::time_point now = Clock::now());
    void presented(Clock::time_point callStart, Clock::time_point now = Clock::now());

    // A row per presented frame, for finding late ones: off unless enabled (by a
    // benchmark, or GLOMER_FRAME_TRACE=file.csv for a window run), and then with
    // its rows reserved up front. Times are milliseconds from the process start;
    // durations milliseconds.
    struct TraceRow {
        // The frame cap's tick this frame waited for, and when the wait returned (0: none).
        double deadline = 0, woke = 0;
        double frameStart = 0;   // the frame's events, logic and drawing start
        double logic = 0;        // steps 2 to 6
        double draw = 0;         // building and submitting the draw list, wait included
        double wait = 0;         // held for an earlier frame to be drawn
        double presentCall = 0;  // in the present (swap) call
        double present = 0;      // when the present call returned
        uint32_t drawCalls = 0, triangles = 0;
        int finished = -1;  // whether the frame was drawn when its wait returned (-1: unknown)
    };
    void enableTrace(size_t frames);
    bool tracing() const { return tracing_; }
    // The frame cap's wait before the present: its tick and when it returned.
    void traceSleep(Clock::time_point deadline, Clock::time_point woke, int finished = -1);
    // What the submitted draw list held the frame waiting and what it drew (after drawn).
    void traceDrawn(double waitMs, uint32_t drawCalls, uint32_t triangles);
    const std::vector<TraceRow>& trace() const { return trace_; }
    // Writes the rows as CSV with a header line; false when the file cannot be written.
    bool writeTrace(const std::string& file) const;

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
    bool tracing_ = false;
    std::vector<TraceRow> trace_;
    TraceRow row_;       // the frame being traced
    double drawMs_ = 0;  // of the frame being rendered, before its present
};
