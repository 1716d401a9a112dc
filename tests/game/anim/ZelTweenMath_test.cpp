/*
 * Checks the easing curves, the progress of a pass and the decision at its end against numbers
 * worked out by hand. The functions are called as statics with plain values, so there is no
 * fixture and no order between the tests. The ease table and the list of progress points share one
 * index: entry i of a row is the value expected at point i. The later tests take the same
 * functions through custom curves, enum values outside the known set, zero or negative lengths,
 * and each way of repeating.
 */
#include "game/anim/ZelTweenMath.h"

#include <gtest/gtest.h>

#include "engine/core/AnimationCurve.h"

namespace {
using EaseType = ZelTweenMath::EaseType;
using PlayType = ZelTweenMath::PlayType;

// The name is there only for the failure message, since the loop would otherwise not tell which
// curve went wrong.
struct EaseRow {
    const char* name;
    EaseType type;
    float at[5];  // p = 0, 0.25, 0.5, 0.75, 1
};

// Expected values worked out with python3 in double precision straight from the
// curve formulas (exact fractions 1/2.75 ... for the bounce breakpoints, s = 1.70158,
// math.pi), printed to 7 significant digits. The code runs in float with the
// rounded constants, hence the tolerance.
const EaseRow kEaseRows[] = {
    {"Line", EaseType::Line, {0.f, 0.25f, 0.5f, 0.75f, 1.f}},
    {"EaseIn", EaseType::EaseIn, {0.f, 0.0625f, 0.25f, 0.5625f, 1.f}},
    {"EaseOut", EaseType::EaseOut, {0.f, 0.4375f, 0.75f, 0.9375f, 1.f}},
    {"EaseInOut", EaseType::EaseInOut, {0.f, 0.125f, 0.5f, 0.875f, 1.f}},
    {"EaseInSine", EaseType::EaseInSine, {0.f, 0.07612047f, 0.2928932f, 0.6173166f, 1.f}},
    {"EaseOutSine", EaseType::EaseOutSine, {0.f, 0.3826834f, 0.7071068f, 0.9238795f, 1.f}},
    {"EaseInOutSine", EaseType::EaseInOutSine, {0.f, 0.1464466f, 0.5f, 0.8535534f, 1.f}},
    {"EaseInBounce", EaseType::EaseInBounce, {0.f, 0.02734375f, 0.234375f, 0.5273438f, 1.f}},
    {"EaseOutBounce", EaseType::EaseOutBounce, {0.f, 0.4726562f, 0.765625f, 0.9726562f, 1.f}},
    {"EaseInOutBounce", EaseType::EaseInOutBounce, {0.f, 0.1171875f, 0.5f, 0.8828125f, 1.f}},
    {"BackIn", EaseType::BackIn, {0.f, -0.06413656f, -0.0876975f, 0.1825903f, 1.f}},
    {"BackOut", EaseType::BackOut, {0.f, 0.8174097f, 1.087697f, 1.064137f, 1.f}},
    {"BackInOut", EaseType::BackInOut, {0.f, -0.09968184f, 0.5f, 1.099682f, 1.f}},
};
// Order and length must agree with EaseRow::at. The custom curve test indexes its own expected
// values by this list too, so a changed point means new numbers in both places.
const float kPs[5] = {0.f, 0.25f, 0.5f, 0.75f, 1.f};

TEST(ZelTweenMath, EveryEaseAtQuarterSteps) {
    for (const EaseRow& row : kEaseRows) {
        for (int i = 0; i < 5; ++i) {
            const float p = kPs[i];
            // Curve and reversal are left to their defaults here, which also pins the default
            // direction as forward.
            EXPECT_NEAR(ZelTweenMath::getValueByProgress(p, row.type), row.at[i], 2e-6f)
                << row.name << " at " << p;
            // Reversal mirrors the value, not the progress.
            EXPECT_NEAR(ZelTweenMath::getValueByProgress(p, row.type, nullptr, true),
                        1.f - row.at[i], 2e-6f)
                << row.name << " reversed at " << p;
        }
    }
}

TEST(ZelTweenMath, SingleCurveFunctionsMatchTheDispatcher) {
    using F = float (*)(float);
    // Line and CustomCurve have no entry in this list; their values are covered by the ease table
    // and by the custom curve test.
    const std::pair<EaseType, F> fns[] = {
        {EaseType::EaseIn, ZelTweenMath::GetEaseInVal},
        {EaseType::EaseOut, ZelTweenMath::GetEaseOutVal},
        {EaseType::EaseInOut, ZelTweenMath::GetEaseInOutVal},
        {EaseType::EaseInSine, ZelTweenMath::GetEaseInSineVal},
        {EaseType::EaseOutSine, ZelTweenMath::GetEaseOutSineVal},
        {EaseType::EaseInOutSine, ZelTweenMath::GetEaseInOutSineVal},
        {EaseType::EaseInBounce, ZelTweenMath::GetEaseInBounceVal},
        {EaseType::EaseOutBounce, ZelTweenMath::GetEaseOutBounceVal},
        {EaseType::EaseInOutBounce, ZelTweenMath::GetEaseInOutBounceVal},
        {EaseType::BackIn, ZelTweenMath::GetBackInVal},
        {EaseType::BackOut, ZelTweenMath::GetBackOutVal},
        {EaseType::BackInOut, ZelTweenMath::GetBackInOutVal},
    };
    // The step 0.125 is exact in binary, so the sum reaches 1 without drift and the end point is
    // included: nine points per curve. The comparison is exact because the dispatcher has to give
    // the very same float as the direct call, not merely a close one.
    for (const auto& [type, fn] : fns)
        for (float p = 0.f; p <= 1.f; p += 0.125f)
            EXPECT_EQ(fn(p), ZelTweenMath::GetValueByProgress(p, type, nullptr, false));
}

TEST(ZelTweenMath, BackCurvesOvershootAndBounceLandsOnOne) {
    // 0.04 * (2.70158 * -0.2 + 1.70158) + 1 = 0.04 * 1.161264 + 1 = 1.0464506
    EXPECT_NEAR(ZelTweenMath::GetBackOutVal(0.8f), 1.0464506f, 1e-6f);
    // Near the start the pull-back wins: 0.0025 * (2.70158 * 0.05 - 1.70158) is about -0.0039.
    EXPECT_LT(ZelTweenMath::GetBackInVal(0.05f), 0.f);
    EXPECT_FLOAT_EQ(ZelTweenMath::GetEaseOutBounceVal(1.f), 1.f);
    EXPECT_FLOAT_EQ(ZelTweenMath::GetEaseInBounceVal(0.f), 0.f);
}

TEST(ZelTweenMath, CustomCurveReadsTheCurveOrZero) {
    const AnimationCurve smooth = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 1.f);
    // Flat tangents: the smoothstep 3p^2 - 2p^3.
    const float want[5] = {0.f, 0.15625f, 0.5f, 0.84375f, 1.f};
    // A missing curve counts as the value 0, and reversal is still applied to it, so the reversed
    // result is 1 at every point.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(ZelTweenMath::getValueByProgress(kPs[i], EaseType::CustomCurve, &smooth),
                    want[i], 1e-6f);
        EXPECT_EQ(ZelTweenMath::getValueByProgress(kPs[i], EaseType::CustomCurve), 0.f);
        EXPECT_EQ(ZelTweenMath::getValueByProgress(kPs[i], EaseType::CustomCurve, nullptr, true),
                  1.f);
    }
    // Enum values outside the known set, above or below, take the same path as a missing curve: 0
    // forward, 1 reversed.
    EXPECT_EQ(ZelTweenMath::getValueByProgress(0.5f, static_cast<EaseType>(99)), 0.f);
    EXPECT_EQ(ZelTweenMath::getValueByProgress(0.5f, static_cast<EaseType>(-1), nullptr, true),
              1.f);
}

// Progress is the time since the delay divided by the duration, held to 0..1: at 0.6 with delay
// 0.5 and duration 0.2 it is 0.1 / 0.2 = 0.5. With no length there is nothing to divide by, so the
// result jumps from 0 to 1 at the moment the delay is reached.
TEST(ZelTweenMath, ProgressOfAPass) {
    struct Row {
        float curTime, delay, duration, want;
    };
    const Row rows[] = {
        {0.f, 0.f, 0.2f, 0.f},    {0.1f, 0.f, 0.2f, 0.5f},
        {0.3f, 0.f, 0.2f, 1.f},   {0.4f, 0.5f, 0.2f, 0.f},   // still waiting
        {0.6f, 0.5f, 0.2f, 0.5f}, {0.f, -0.1f, 0.2f, 0.5f},  // a negative delay starts part-way
        {0.f, 0.f, 0.f, 1.f},     {0.f, 0.f, -1.f, 1.f},     // no length: at the end at once
        {0.2f, 0.5f, 0.f, 0.f},   {0.5f, 0.5f, 0.f, 1.f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(ZelTweenMath::progressAt(r.curTime, r.delay, r.duration), r.want, 1e-6f)
            << r.curTime << " " << r.delay << " " << r.duration;
}

TEST(ZelTweenMath, EndOfAPassByPlayType) {
    // A pass of 0.2 s after a delay of 0.5 s that ended at 0.75 s (0.05 s over).
    const float t = 0.75f, delay = 0.5f, dur = 0.2f;
    const auto once = ZelTweenMath::passEnd(PlayType::Onece, t, delay, dur);
    EXPECT_FALSE(once.replay);
    const auto loop = ZelTweenMath::passEnd(PlayType::Loop, t, delay, dur);
    EXPECT_TRUE(loop.replay);
    EXPECT_FALSE(loop.flipRever);
    EXPECT_FALSE(loop.setTime);  // from 0: the delay is waited again
    const auto skip = ZelTweenMath::passEnd(PlayType::LoopIgnoreDelay, t, delay, dur);
    EXPECT_TRUE(skip.replay);
    EXPECT_TRUE(skip.setTime);
    EXPECT_NEAR(skip.time, 0.45f, 1e-6f);  // the delay less the 0.05 s overrun
    // The way back starts exactly at the delay, where progressAt gives 0, so the wait is not
    // repeated and the 0.05 s overrun is dropped.
    const auto pong = ZelTweenMath::passEnd(PlayType::Pingpong, t, delay, dur);
    EXPECT_TRUE(pong.replay);
    EXPECT_TRUE(pong.flipRever);
    EXPECT_TRUE(pong.setTime);
    EXPECT_EQ(pong.time, delay);
    // An unknown play type ends after one pass, as Onece does.
    EXPECT_FALSE(ZelTweenMath::passEnd(static_cast<PlayType>(7), t, delay, dur).replay);
}
}  // namespace
