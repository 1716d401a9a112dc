#include "engine/core/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Expected values by hand from the Hermite basis h00 = 2s^3 - 3s^2 + 1,
// h10 = s^3 - 2s^2 + s, h01 = -2s^3 + 3s^2, h11 = s^3 - s^2.
TEST(AnimationCurve, EvaluatesHermiteSegments) {
    const AnimationCurve line = AnimationCurve::Linear(0.f, 0.f, 2.f, 4.f);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1.f);
    EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.f);

    // Leaving the first key with slope 2, arriving flat: at s = 0.5,
    // 0.125 * 1 * 2 + 0.5 * 1 = 0.75.
    const AnimationCurve steep({{0.f, 0.f, 0.f, 2.f}, {1.f, 1.f, 0.f, 0.f}});
    EXPECT_FLOAT_EQ(steep.Evaluate(0.5f), 0.75f);

    // Keys given out of order are sorted; the middle of a flat segment from 1 to 0 is 0.5.
    const AnimationCurve hill({{1.f, 1.f, 0.f, 0.f}, {0.f, 0.f, 0.f, 0.f}, {2.f, 0.f, 0.f, 0.f}});
    EXPECT_FLOAT_EQ(hill.Evaluate(1.f), 1.f);
    EXPECT_FLOAT_EQ(hill.Evaluate(1.5f), 0.5f);
    EXPECT_FLOAT_EQ(hill.Evaluate(0.5f), 0.5f);
}

TEST(AnimationCurve, HoldsTheEndValuesOutsideItsKeys) {
    const AnimationCurve c = AnimationCurve::EaseInOut(0.f, 2.f, 1.f, 5.f);
    EXPECT_EQ(c.Evaluate(-3.f), 2.f);
    EXPECT_EQ(c.Evaluate(7.f), 5.f);
    EXPECT_EQ(c.Evaluate(NAN), 2.f);
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
    EXPECT_EQ(AnimationCurve({{0.3f, 4.f, 1.f, 1.f}}).Evaluate(0.9f), 4.f);
}

TEST(AnimationCurve, FlatListRoundTripAndBadKeys) {
    const std::vector<float> flat = {0.f, 0.f, 0.f, 1.f, 1.f, 1.f, 1.f, 0.f};
    EXPECT_EQ(AnimationCurve::fromFlat(flat).toFlat(), flat);
    // A partial key at the end and a key with a non-finite value are dropped.
    std::vector<float> bad = flat;
    bad.insert(bad.end(), {0.5f, NAN, 0.f, 0.f, 9.f});
    EXPECT_EQ(AnimationCurve::fromFlat(bad).keys().size(), 2u);

    AnimationCurve c = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    c.AddKey({1.f, 3.f, 0.f, 0.f});  // replaces the key at 1
    c.AddKey({0.5f, 2.f, 0.f, 0.f});
    ASSERT_EQ(c.keys().size(), 3u);
    EXPECT_EQ(c.keys()[1].time, 0.5f);
    EXPECT_EQ(c.Evaluate(1.f), 3.f);
}
}  // namespace
