/*
 * Evaluates a float curve through keys held in time order. The constructor, which the factories
 * and fromFlat() also use, sorts its keys, and AddKey() sorts again after an insertion. Evaluate()
 * depends on that order to find its segment by binary search.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    sortKeys();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    const float dt = t1 - t0;
    // Equal times would divide by zero, so the slope is then 0. From (0, 0) to (2, 6) it is 3, and
    // using it on both facing tangents makes the Hermite segment straight.
    const float slope = dt != 0.f ? (v1 - v0) / dt : 0.f;
    return AnimationCurve({{t0, v0, 0.f, slope}, {t1, v1, slope, 0.f}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.f, 0.f}, {t1, v1, 0.f, 0.f}});
}

void AnimationCurve::sortKeys() {
    // Keys of equal time keep their given order. Between the outer keys they form a step, and the
    // later one's value holds at that time.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    // Drop keys that are not finite: a bad scene value must not poison every evaluation.
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(),
                               [](const Keyframe& k) {
                                   return !std::isfinite(k.time) || !std::isfinite(k.value) ||
                                          !std::isfinite(k.inTangent) ||
                                          !std::isfinite(k.outTangent);
                               }),
                keys_.end());
}

void AnimationCurve::AddKey(const Keyframe& k) {
    for (Keyframe& e : keys_) {
        // Replacing at an equal time leaves the order intact, so no new sort is needed.
        if (e.time == k.time) {
            e = k;
            return;
        }
    }
    keys_.push_back(k);
    sortKeys();
}

float AnimationCurve::Evaluate(float t) const {
    if (keys_.empty()) return 0.f;
    // NaN fails both end checks below and would leave upper_bound at end(), with no key to read.
    if (std::isnan(t)) return keys_.front().value;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    // First key strictly after t; the segment is [i - 1, i].
    const auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                                     [](float x, const Keyframe& k) { return x < k.time; });
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (dt <= 0.f) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Tangents are slopes per unit of time, so dt scales them to the 0..1 range of s. At s = 0.5
    // the weights are 0.5, 0.125, 0.5 and -0.125; flat keys (0, 0) and (2, 6) then give 3.
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

AnimationCurve AnimationCurve::fromFlat(const std::vector<float>& flat) {
    std::vector<Keyframe> keys;
    keys.reserve(flat.size() / 4);
    // Adding to i avoids the unsigned wrap that size() - 3 would have on a short list. Nine floats
    // give two keys.
    for (size_t i = 0; i + 3 < flat.size(); i += 4)
        keys.push_back({flat[i], flat[i + 1], flat[i + 2], flat[i + 3]});
    return AnimationCurve(std::move(keys));
}

std::vector<float> AnimationCurve::toFlat() const {
    std::vector<float> out;
    out.reserve(keys_.size() * 4);
    for (const Keyframe& k : keys_) {
        out.push_back(k.time);
        out.push_back(k.value);
        out.push_back(k.inTangent);
        out.push_back(k.outTangent);
    }
    return out;
}
