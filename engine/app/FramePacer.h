#pragma once
// When a window run presents its frames: as a display's vertical sync does, on
// the frame cap's ticks. A frame's work is done first, then it waits for its
// tick and is presented on it, so the intervals between presents do not carry
// the jitter of each frame's work. A frame drawn after its tick is presented at
// once, and the ticks go on from there (no catching up). The first frame, and
// the first after a restart (a stay in the background), are presented as soon
// as they are drawn.
#include <chrono>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // When the frame just drawn is due, drawn at `now` (never before `now`).
    Clock::time_point due(Clock::time_point now);
    // The frame due at the last `due` is over (presented, or a frame of the
    // app in the background, which draws nothing): the next tick is one period
    // after that one.
    void advance(Clock::duration period);
    // The ticks start again from the next frame drawn.
    void restart() { ticking_ = false; }

private:
    Clock::time_point tick_{};
    bool ticking_ = false;
};
