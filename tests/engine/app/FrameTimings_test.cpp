#include "engine/app/FrameTimings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

TEST(FrameTimings, NearestRankPercentiles) {
    struct Case {
        std::vector<float> samples;
        double median, p95, p99;
    };
    std::vector<float> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(float(i));  // unsorted on purpose
    const Case cases[] = {
        {{}, 0, 0, 0},        {{7}, 7, 7, 7},        {{1, 2}, 1, 2, 2},
        {{3, 1, 2}, 2, 3, 3}, {hundred, 50, 95, 99},
    };
    for (const Case& c : cases) {
        const auto p = FrameTimings::percentiles(c.samples);
        EXPECT_EQ(p.median, c.median) << c.samples.size();
        EXPECT_EQ(p.p95, c.p95) << c.samples.size();
        EXPECT_EQ(p.p99, c.p99) << c.samples.size();
    }
}

TEST(FrameTimings, RenderTimesIntervalsAndTheFirstFrame) {
    FrameTimings t(4);
    const auto t0 = FrameTimings::processStart() + 100ms;
    // Frames presented every 10 ms, each rendered in 2 ms: drawn in 1.5 ms, then
    // a wait for the tick that is not the renderer's, then 0.5 ms in the present
    // call. The last interval is late.
    for (int i = 0; i < 6; ++i) {
        const auto at = t0 + i * 10ms + (i == 5 ? 30ms : 0ms);
        t.renderBegin(at - 7ms);
        t.drawn(at - 5500us);
        t.presented(at - 500us, at);
    }
    EXPECT_EQ(t.frames(), 6u);
    EXPECT_NEAR(t.startToFirstFrameMs(), 100.0, 1e-6);
    EXPECT_NEAR(t.renderMs().median, 2.0, 1e-3);
    // Only the last four intervals are kept: 10, 10, 10, 40.
    EXPECT_NEAR(t.presentIntervalMs().median, 10.0, 1e-3);
    EXPECT_NEAR(t.presentIntervalMs().p99, 40.0, 1e-3);
    const auto j = t.toJson();
    EXPECT_EQ(j["framesPresented"], 6);
    EXPECT_EQ(j["presentIntervalMs"]["p95"], 40.0);
}

TEST(FrameTimings, NothingPresentedReadsAsNoFirstFrame) {
    FrameTimings t;
    EXPECT_LT(t.startToFirstFrameMs(), 0.0);
    EXPECT_EQ(t.presentIntervalMs().median, 0.0);
}

TEST(FrameTimings, TraceRowsArePerPresentedFrameAndOnlyWhenEnabled) {
    FrameTimings t;
    const auto t0 = FrameTimings::processStart() + 1000ms;
    const auto frame = [&](int i) {
        const auto start = t0 + i * 16ms;
        t.frameBegin();
        t.logicBegin(start);
        t.logicEnd(start + 1ms);
        t.renderBegin(start + 1ms);
        t.drawn(start + 4ms);
        t.traceDrawn(0.25, 7, 900);
        t.traceSleep(start + 15ms, start + 15500us);
        t.presented(start + 15500us, start + 16ms);
    };
    frame(0);
    EXPECT_FALSE(t.tracing());
    EXPECT_TRUE(t.trace().empty());
    t.enableTrace(2);
    for (int i = 1; i <= 3; ++i) frame(i);
    ASSERT_EQ(t.trace().size(), 2u);  // what was reserved, no more
    const FrameTimings::TraceRow& r = t.trace()[1];
    EXPECT_NEAR(r.logic, 1.0, 1e-3);
    EXPECT_NEAR(r.draw, 3.0, 1e-3);
    EXPECT_EQ(r.wait, 0.25);
    EXPECT_NEAR(r.presentCall, 0.5, 1e-3);
    EXPECT_NEAR(r.woke - r.deadline, 0.5, 1e-3);
    EXPECT_NEAR(r.present, 1000.0 + 2 * 16 + 16, 1e-3);
    EXPECT_EQ(r.triangles, 900u);
    EXPECT_NEAR(t.renderMs().median, 3.5, 1e-3);  // drawing and the present call, not the wait
}
