#pragma once
// A keyframed float function of time: cubic Hermite segments between keys,
// each key with its own incoming and outgoing slope. Before the first key the
// curve holds the first value, after the last key the last value. A curve
// without keys reads 0 everywhere.
//
// In scene files a curve is a flat float list, four numbers per key:
// time, value, inTangent, outTangent (see fromFlat / toFlat).
#include <vector>

class AnimationCurve {
public:
    struct Keyframe {
        float time = 0.f;
        float value = 0.f;
        float inTangent = 0.f;   // slope arriving at the key
        float outTangent = 0.f;  // slope leaving the key
    };

    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat tangents at both ends: the smooth S from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float t) const;

    // Keys are kept sorted by time; a key at the time of another replaces it.
    void AddKey(const Keyframe& k);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    // Four floats per key; a trailing partial key is ignored.
    static AnimationCurve fromFlat(const std::vector<float>& flat);
    std::vector<float> toFlat() const;

private:
    void sortKeys();
    std::vector<Keyframe> keys_;
};
