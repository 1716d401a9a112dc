#include "engine/app/FrameTimings.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {
const FrameTimings::Clock::time_point kProcessStart = FrameTimings::Clock::now();

double msBetween(FrameTimings::Clock::time_point a, FrameTimings::Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
}  // namespace

FrameTimings::Clock::time_point FrameTimings::processStart() {
    return kProcessStart;
}

FrameTimings::FrameTimings(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {
    render_.reserve(capacity_);
    interval_.reserve(capacity_);
}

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

void FrameTimings::presented(Clock::time_point now) {
    if (rendering_) push(render_, renderCount_, float(msBetween(renderStart_, now)));
    rendering_ = false;
    if (frames_ == 0)
        firstFrameMs_ = msBetween(kProcessStart, now);
    else
        push(interval_, intervalCount_, float(msBetween(lastPresent_, now)));
    lastPresent_ = now;
    ++frames_;
}

FrameTimings::Percentiles FrameTimings::percentiles(std::vector<float> s) {
    Percentiles p;
    if (s.empty()) return p;
    std::sort(s.begin(), s.end());
    const auto rank = [&](double q) {
        // Nearest rank: the smallest sample with at least q of all at or below it.
        const size_t k = size_t(std::ceil(q * double(s.size())));
        return double(s[std::clamp<size_t>(k, 1, s.size()) - 1]);
    };
    p.median = rank(0.5);
    p.p95 = rank(0.95);
    p.p99 = rank(0.99);
    return p;
}

nlohmann::ordered_json FrameTimings::toJson() const {
    const auto toJ = [](const Percentiles& p) {
        nlohmann::ordered_json j;
        j["median"] = round2(p.median);
        j["p95"] = round2(p.p95);
        j["p99"] = round2(p.p99);
        return j;
    };
    nlohmann::ordered_json j;
    j["framesPresented"] = frames_;
    j["startToFirstFrameMs"] = round2(firstFrameMs_);
    j["renderMs"] = toJ(renderMs());
    j["presentIntervalMs"] = toJ(presentIntervalMs());
    return j;
}
