/*
 * Advances the game clock by one fixed, scaled step per frame, apart from the steady clock that
 * measures real time.
 */
#include "engine/core/Time.h"

#include <chrono>

namespace {
const auto g_start = std::chrono::steady_clock::now();
}

double Time::realtimeSinceStartup() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}

void Time::beginFrame() {
    ++frameCount_;
    time_ += kFixedDelta * timeScale_;
}

void Time::reset() {
    timeScale_ = 1.f;
    frameCount_ = 0;
    time_ = 0.0;
    targetFrameRate_ = 60;
}
