#pragma once
// The game clock. Logic runs in fixed frames of 1/60 s: the game counts motion in
// frames, so a frame is always the same step whatever the machine does. A slow
// machine slows the game down (as a slow phone does) instead of taking bigger
// steps; headless runs go frame after frame as fast as they can with the same
// deltas, so a run is reproducible for a given seed and input script.
#include <cstdint>

class Time {
public:
    static constexpr double kFixedDelta = 1.0 / 60.0;

    // Scaled step of this frame, in seconds: 1/60 x time scale.
    static float deltaTime() { return static_cast<float>(kFixedDelta * timeScale_); }
    static float unscaledDeltaTime() { return static_cast<float>(kFixedDelta); }
    static float timeScale() { return timeScale_; }
    static void setTimeScale(float s) { timeScale_ = s < 0.f ? 0.f : s; }
    // Frames begun since start.
    static int64_t frameCount() { return frameCount_; }
    // Scaled game time since start, in seconds.
    static double time() { return time_; }
    // Wall-clock seconds since the engine started.
    static double realtimeSinceStartup();

    // The frame cap of the windowed loop (the entry sets 60).
    static int targetFrameRate() { return targetFrameRate_; }
    static void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Engine only: called once at the start of every logic frame.
    static void beginFrame();
    // Engine and tests: back to the state at start.
    static void reset();

private:
    static inline float timeScale_ = 1.f;
    static inline int64_t frameCount_ = 0;
    static inline double time_ = 0.0;
    static inline int targetFrameRate_ = 60;
};
