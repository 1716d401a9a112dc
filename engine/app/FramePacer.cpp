#include "engine/app/FramePacer.h"

FramePacer::Clock::time_point FramePacer::due(Clock::time_point now) {
    if (!ticking_ || tick_ < now) tick_ = now;  // the first frame, or running late
    ticking_ = true;
    return tick_;
}

void FramePacer::advance(Clock::duration period) {
    tick_ += period;
}
