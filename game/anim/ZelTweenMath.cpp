/*
 * Turns elapsed time into an eased value and decides what follows a finished pass, without keeping
 * state. progressAt gives linear progress, GetValueByProgress shapes it with the chosen curve, and
 * passEnd describes the restart that the tween then carries out. The curves expect p from 0 to 1,
 * which the clamp in progressAt provides, but Back results go outside that range.
 */
#include "game/anim/ZelTweenMath.h"

#include <algorithm>
#include <cmath>

#include "engine/core/AnimationCurve.h"

namespace {
// The out-bounce arcs; the comparisons are strict, so a value at a breakpoint
// belongs to the later arc.
float bounceOut(float x) {
    // boundTemp1, 2 and 6 are the limits between arcs; 3, 4 and 5 are the centres of the later
    // three. Neighbouring arcs meet at 1. For x = 0.5 the second arc applies: d is about -0.045,
    // giving about 0.016 + 0.75 = 0.766.
    if (x < ZelTweenMath::boundTemp1) return ZelTweenMath::boundTemp * x * x;
    if (x < ZelTweenMath::boundTemp2) {
        const float d = x - ZelTweenMath::boundTemp3;
        return ZelTweenMath::boundTemp * d * d + 0.75f;
    }
    if (x < ZelTweenMath::boundTemp6) {
        const float d = x - ZelTweenMath::boundTemp4;
        return ZelTweenMath::boundTemp * d * d + 0.9375f;
    }
    const float d = x - ZelTweenMath::boundTemp5;
    return ZelTweenMath::boundTemp * d * d + 0.984375f;
}
}  // namespace

float ZelTweenMath::GetEaseInVal(float p) {
    return p * p;
}

float ZelTweenMath::GetEaseOutVal(float p) {
    const float q = 1.f - p;
    return 1.f - q * q;
}

float ZelTweenMath::GetEaseInOutVal(float p) {
    if (p < 0.5f) {
        const float a = 2.f * p;
        return 0.5f * (a * a);
    }
    return 0.5f + 0.5f * GetEaseOutVal(2.f * (p - 0.5f));
}

float ZelTweenMath::GetEaseInSineVal(float p) {
    return 1.f - std::cos(p * PI * 0.5f);
}

float ZelTweenMath::GetEaseOutSineVal(float p) {
    return std::sin(p * PI * 0.5f);
}

float ZelTweenMath::GetEaseInOutSineVal(float p) {
    return -0.5f * (std::cos(p * PI) - 1.f);
}

float ZelTweenMath::GetEaseInBounceVal(float p) {
    return 1.f - bounceOut(1.f - p);
}

float ZelTweenMath::GetEaseOutBounceVal(float p) {
    return bounceOut(p);
}

float ZelTweenMath::GetEaseInOutBounceVal(float p) {
    if (p < 0.5f) return 0.5f * (1.f - bounceOut(1.f - 2.f * p));
    return 0.5f + 0.5f * bounceOut(2.f * p - 1.f);
}

float ZelTweenMath::GetBackInVal(float p) {
    // Negative until p reaches about 0.63, which pulls back before the move; p = 0.5 gives about
    // -0.088.
    return p * p * (backTempPlus1 * p - backTemp);
}

float ZelTweenMath::GetBackOutVal(float p) {
    const float q = p - 1.f;
    return q * q * (backTempPlus1 * q + backTemp) + 1.f;
}

float ZelTweenMath::GetBackInOutVal(float p) {
    const float a = 2.f * p;
    if (a < 1.f) return 0.5f * (a * a * (backTempInOutPlus1 * a - backTempInOut));
    // At p = 0.5, a is 1 and this half takes over: b = -1 gives 0.5 * (-1 + 2) = 0.5, so there is
    // no jump.
    const float b = a - 2.f;
    return 0.5f * (b * b * (backTempInOutPlus1 * b + backTempInOut) + 2.f);
}

float ZelTweenMath::GetValueByProgress(float p, EaseType easeType, const AnimationCurve* curve,
                                       bool isRever) {
    float r = 0.f;
    switch (easeType) {
        case EaseType::Line:
            r = p;
            break;
        case EaseType::EaseIn:
            r = GetEaseInVal(p);
            break;
        case EaseType::EaseOut:
            r = GetEaseOutVal(p);
            break;
        case EaseType::EaseInOut:
            r = GetEaseInOutVal(p);
            break;
        case EaseType::EaseInSine:
            r = GetEaseInSineVal(p);
            break;
        case EaseType::EaseOutSine:
            r = GetEaseOutSineVal(p);
            break;
        case EaseType::EaseInOutSine:
            r = GetEaseInOutSineVal(p);
            break;
        case EaseType::EaseInBounce:
            r = GetEaseInBounceVal(p);
            break;
        case EaseType::EaseOutBounce:
            r = GetEaseOutBounceVal(p);
            break;
        case EaseType::EaseInOutBounce:
            r = GetEaseInOutBounceVal(p);
            break;
        case EaseType::BackIn:
            r = GetBackInVal(p);
            break;
        case EaseType::BackOut:
            r = GetBackOutVal(p);
            break;
        case EaseType::BackInOut:
            r = GetBackInOutVal(p);
            break;
        case EaseType::CustomCurve:
            // Without a curve the tween rests at its start value, or at its target when isRever is
            // set.
            r = curve ? curve->Evaluate(p) : 0.f;
            break;
        default:
            r = 0.f;
            break;
    }
    // Mirrors after easing, so a reversed EaseIn at p = 0.5 gives 0.75, not 0.25.
    return isRever ? 1.f - r : r;
}

float ZelTweenMath::progressAt(float curTime, float delay, float duration) {
    // Avoids dividing by a zero duration; written as a negation so that NaN takes this branch too.
    if (!(duration > 0.f)) return curTime >= delay ? 1.f : 0.f;
    return std::clamp((curTime - delay) / duration, 0.f, 1.f);
}

ZelTweenMath::PassEnd ZelTweenMath::passEnd(PlayType type, float curTime, float delay,
                                            float duration) {
    PassEnd e;
    switch (type) {
        case PlayType::Onece:
            break;
        case PlayType::Loop:
            // The clock restarts at 0, so the delay is waited out again and any overrun is
            // dropped.
            e.replay = true;
            break;
        case PlayType::LoopIgnoreDelay:
            // Skip the delay: start where the delay would end, less the overrun of this pass.
            e.replay = true;
            e.setTime = true;
            e.time = delay + (delay + duration - curTime);
            break;
        case PlayType::Pingpong:
            e.replay = true;
            // Flipping keeps the value continuous: a pass that ended at 1 starts again at 1 - 0.
            // Restarting at the end of the delay means the delay is waited only once.
            e.flipRever = true;
            e.setTime = true;
            e.time = delay;
            break;
        default:
            break;
    }
    return e;
}
