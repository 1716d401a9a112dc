/*
 * Records frame costs and turns them into percentiles, JSON figures and a CSV trace. Each kind of
 * sample has its own ring and a running count that gives the slot to overwrite once the ring is
 * full. The begin and end calls leave timestamps or partial sums in members, which the closing
 * call turns into a sample. With tracing on, the same calls also fill one shared row, which
 * presented stores and clears for the next frame.
 */
#include "engine/app/FrameTimings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {
const FrameTimings::Clock::time_point kProcessStart = FrameTimings::Clock::now();

double msBetween(FrameTimings::Clock::time_point a, FrameTimings::Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}

// The empty case is tested first because max_element would return end(), which must not be
// dereferenced.
double maxOf(const std::vector<float>& v) {
    return v.empty() ? 0.0 : double(*std::max_element(v.begin(), v.end()));
}
}  // namespace

FrameTimings::Clock::time_point FrameTimings::processStart() {
    return kProcessStart;
}

// A capacity of 0 becomes 1, since the ring index is a count modulo the capacity.
FrameTimings::FrameTimings(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {
    render_.reserve(capacity_);
    interval_.reserve(capacity_);
    logic_.reserve(capacity_);
    allocs_.reserve(capacity_);
}

void FrameTimings::frameBegin() {
    if (allocationCount) frameAllocStart_ = allocationCount();
    if (tracing_) row_.frameStart = msBetween(kProcessStart, Clock::now());
}

void FrameTimings::frameEnd() {
    if (!allocationCount) return;
    const int64_t n = allocationCount() - frameAllocStart_;
    if (allocs_.size() < capacity_)
        allocs_.push_back(n);
    else
        allocs_[allocCount_ % capacity_] = n;
    ++allocCount_;
}

void FrameTimings::logicBegin(Clock::time_point now) {
    logicStart_ = now;
}

void FrameTimings::logicEnd(Clock::time_point now) {
    const double ms = msBetween(logicStart_, now);
    push(logic_, logicCount_, float(ms));
    if (tracing_) row_.logic = ms;
}

// Walks the newer half of the ring. With capacity 4 and 6 frames recorded, the oldest sample is in
// slot 2 (6 % 4); skipping two leaves slots 0 and 1, the fifth and sixth frames. An odd count
// keeps the extra frame: 5 samples skip 2 and use 3.
FrameTimings::Allocations FrameTimings::steadyAllocations() const {
    Allocations a;
    const size_t n = allocs_.size();
    if (n == 0) return a;
    // In ring order: the oldest sample sits at the write position once the ring has wrapped.
    const size_t oldest = allocCount_ > capacity_ ? allocCount_ % capacity_ : 0;
    const size_t skip = n / 2;
    int64_t sum = 0;
    for (size_t i = skip; i < n; ++i) {
        const int64_t v = allocs_[(oldest + i) % n];
        sum += v;
        a.max = std::max(a.max, v);
    }
    a.frames = n - skip;
    a.mean = a.frames ? double(sum) / double(a.frames) : 0.0;
    return a;
}

// The count goes on growing after the ring is full, so with capacity 4 the fifth sample (count 4)
// lands in slot 0, over the oldest.
void FrameTimings::push(std::vector<float>& ring, size_t& count, float value) {
    if (ring.size() < capacity_)
        ring.push_back(value);
    else
        ring[count % capacity_] = value;
    ++count;
}

void FrameTimings::renderBegin(Clock::time_point now) {
    renderStart_ = now;
    rendering_ = true;
}

void FrameTimings::drawn(Clock::time_point now) {
    if (rendering_) drawMs_ = msBetween(renderStart_, now);
}

// The render sample is the time up to drawn plus the present call, so a wait between them is left
// out. Without a renderBegin since the last present no render sample is made, but the interval is
// still recorded.
void FrameTimings::presented(Clock::time_point callStart, Clock::time_point now) {
    const double call = msBetween(callStart, now);
    if (rendering_) push(render_, renderCount_, float(drawMs_ + call));
    rendering_ = false;
    drawMs_ = 0;
    if (tracing_) {
        row_.presentCall = call;
        row_.present = msBetween(kProcessStart, now);
        // Rows beyond the reserved storage are dropped rather than replacing old ones, so the
        // trace keeps the first frames, where the rings keep the latest.
        if (trace_.size() < trace_.capacity()) trace_.push_back(row_);
        row_ = TraceRow{};
    }
    // The first present has no predecessor to measure from, so n presents give n - 1 intervals.
    if (frames_ == 0)
        firstFrameMs_ = msBetween(kProcessStart, now);
    else
        push(interval_, intervalCount_, float(msBetween(lastPresent_, now)));
    lastPresent_ = now;
    ++frames_;
}

void FrameTimings::enableTrace(size_t frames) {
    tracing_ = true;
    trace_.clear();
    trace_.reserve(frames);
    row_ = TraceRow{};
}

void FrameTimings::traceSleep(Clock::time_point deadline, Clock::time_point woke, int finished) {
    if (!tracing_) return;
    row_.deadline = msBetween(kProcessStart, deadline);
    row_.woke = msBetween(kProcessStart, woke);
    row_.finished = finished;
}

void FrameTimings::traceDrawn(double waitMs, uint32_t drawCalls, uint32_t triangles) {
    if (!tracing_) return;
    // Must run before presented, which sets drawMs_ back to 0.
    row_.draw = drawMs_;
    row_.wait = waitMs;
    row_.drawCalls = drawCalls;
    row_.triangles = triangles;
}

bool FrameTimings::writeTrace(const std::string& file) const {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    std::fprintf(f,
                 "frame,deadline,woke,frameStart,logic,draw,wait,presentCall,present,"
                 "drawCalls,triangles,finished\n");
    for (size_t i = 0; i < trace_.size(); ++i) {
        const TraceRow& r = trace_[i];
        std::fprintf(f, "%zu,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%u,%u,%d\n", i + 1, r.deadline,
                     r.woke, r.frameStart, r.logic, r.draw, r.wait, r.presentCall, r.present,
                     r.drawCalls, r.triangles, r.finished);
    }
    // Closing writes out what is still buffered, so a failure there also makes the result false.
    return std::fclose(f) == 0;
}

// Takes its samples by value: sorting the ring itself would break its age order.
FrameTimings::Percentiles FrameTimings::percentiles(std::vector<float> s) {
    Percentiles p;
    if (s.empty()) return p;
    std::sort(s.begin(), s.end());
    const auto rank = [&](double q) {
        // Nearest rank: the smallest sample with at least q of all at or below it.
        const size_t k = size_t(std::ceil(q * double(s.size())));
        // For 10 samples, p95 has rank ceil(9.5) = 10, the largest, and the median rank 5, the
        // lower of the two middle ones.
        return double(s[std::clamp<size_t>(k, 1, s.size()) - 1]);
    };
    p.median = rank(0.5);
    p.p95 = rank(0.95);
    p.p99 = rank(0.99);
    return p;
}

namespace {
nlohmann::ordered_json percentilesJson(const FrameTimings::Percentiles& p) {
    nlohmann::ordered_json j;
    j["median"] = round2(p.median);
    j["p95"] = round2(p.p95);
    j["p99"] = round2(p.p99);
    return j;
}
}  // namespace

nlohmann::ordered_json FrameTimings::frameCostJson() const {
    nlohmann::ordered_json j;
    // Counts the samples held, so it stops at the capacity, unlike framesPresented.
    j["frames"] = logic_.size();
    // Milliseconds are too coarse for a logic frame: microseconds, rounded.
    const Percentiles p = logicMs();
    j["logicUs"] = {{"median", std::round(p.median * 1000.0)},
                    {"p99", std::round(p.p99 * 1000.0)},
                    {"max", std::round(maxOf(logic_) * 1000.0)}};
    if (allocationCount) {
        const Allocations a = steadyAllocations();
        j["allocations"] = {
            {"steadyFrames", a.frames}, {"perFrameMean", round2(a.mean)}, {"perFrameMax", a.max}};
    } else {
        j["allocations"] = nullptr;  // not counted by this executable
    }
    return j;
}

nlohmann::ordered_json FrameTimings::toJson() const {
    const auto toJ = percentilesJson;
    nlohmann::ordered_json j;
    j["framesPresented"] = frames_;
    // Stays at -1 when no frame was presented.
    j["startToFirstFrameMs"] = round2(firstFrameMs_);
    j["renderMs"] = toJ(renderMs());
    j["presentIntervalMs"] = toJ(presentIntervalMs());
    return j;
}
