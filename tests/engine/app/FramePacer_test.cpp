#include "engine/app/FramePacer.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(FramePacer, FramesArePresentedOnTheTicksAndALateOneAtOnceWithoutCatchingUp) {
    struct Step {
        int drawnAt;        // ms
        int presentAt;      // ms: when the pacer says it is due
        bool restartFirst;  // a stay in the background before it
    };
    // A 10 ms frame cap.
    const Step steps[] = {
        {5, 5, false},     // the first frame: at once
        {8, 15, false},    // early work waits for its tick
        {16, 25, false},   // the work's length does not move the tick
        {28, 35, false},   //
        {47, 47, false},   // late by 12 ms: at once ...
        {50, 57, false},   // ... and the ticks go on from there, none made up
        {57, 67, false},   // work that takes no time still waits a whole period
        {200, 200, true},  // back from the background: at once
        {201, 210, false},
    };
    FramePacer pacer;
    const auto t0 = FramePacer::Clock::time_point{} + 1h;
    for (const Step& s : steps) {
        if (s.restartFirst) pacer.restart();
        const auto due = pacer.due(t0 + s.drawnAt * 1ms);
        EXPECT_EQ(due - t0, s.presentAt * 1ms) << "drawn at " << s.drawnAt;
        pacer.advance(10ms);
    }
}
