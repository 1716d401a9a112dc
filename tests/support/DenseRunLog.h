#pragma once
// The densest run log a real finger makes: held down for the whole run, weaving from side
// to side with a tremor, at positions between pixels of a 1170-pixel-wide phone (as a touch
// screen reports them), moving `perFrame` times a frame. Each move past the steering's dead
// zone is a steer of twice the move in canvas units, as the game's drag input makes it.
#include <cmath>
#include <cstdint>
#include <random>

#include "game/ball/GameInput.h"
#include "game/frame/RunLog.h"

inline RunLog denseFingerLog(int64_t frames, int perFrame, uint32_t seed = 1) {
    RunLog log;
    log.content = "0123456789abcdef";
    log.seed = 18407896425667530872ull;
    log.lvl = 7;
    log.endFrame = frames;
    log.score = 4321;
    log.events.push_back({12, RunLog::Event::Kind::Play, 0.f});
    std::mt19937 random(seed);
    std::normal_distribution<double> tremor(0.0, 1.5);
    constexpr float kCanvasPerPixel = 1080.f / 1170.f;
    float last = 585.f * kCanvasPerPixel;
    for (int64_t f = 13; f < frames; ++f) {
        for (int k = 0; k < perFrame; ++k) {
            const double t = static_cast<double>(f) + static_cast<double>(k) / perFrame;
            const double px = 585.0 + 250.0 * std::sin(t / 37.0) + 90.0 * std::sin(t / 11.0) +
                              25.0 * std::sin(t / 3.1) + tremor(random);
            const float x = static_cast<float>(px) * kCanvasPerPixel;
            if (std::fabs(x - last) <= GameInput::MOVE_DIS) continue;
            log.events.push_back({f, RunLog::Event::Kind::Steer, 2.f * (x - last)});
            last = x;
        }
    }
    return log;
}
