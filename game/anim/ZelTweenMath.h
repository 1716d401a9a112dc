#pragma once
// The arithmetic of the tweens, free of any node: play and ease types, the
// easing curves with their stored float constants, the progress of a pass and
// what happens when a pass ends. ZelTweenBase inherits all of it, so callers
// write ZelTweenBase::EaseType::BackOut or ZelTweenBase::GetBackOutVal(p).
#include <cstdint>

class AnimationCurve;

class ZelTweenMath {
public:
    enum class PlayType : int32_t { Onece = 0, Loop = 1, LoopIgnoreDelay = 2, Pingpong = 3 };
    enum class EaseType : int32_t {
        Line = 0,
        EaseIn = 1,
        EaseOut = 2,
        EaseInOut = 3,
        EaseInSine = 4,
        EaseOutSine = 5,
        EaseInOutSine = 6,
        EaseInBounce = 7,
        EaseOutBounce = 8,
        EaseInOutBounce = 9,
        BackIn = 10,
        BackOut = 11,
        BackInOut = 12,
        CustomCurve = 13,
    };
    enum class SpaceType : int32_t { Local = 0, World = 1 };

    // Overshoot of the Back curves and the in-out factor.
    static constexpr float backTemp = 1.70158f;
    static constexpr float backTemp2 = 1.525f;
    // Bounce: factor and the breakpoints of the four arcs (fractions of 2.75).
    static constexpr float boundTemp = 7.5625f;
    static constexpr float boundTemp1 = 0.36363637f;  // 1 / 2.75
    static constexpr float boundTemp2 = 0.72727275f;  // 2 / 2.75
    static constexpr float boundTemp3 = 0.54545456f;  // 1.5 / 2.75
    static constexpr float boundTemp4 = 0.8181818f;   // 2.25 / 2.75
    static constexpr float boundTemp5 = 0.95454544f;  // 2.625 / 2.75
    static constexpr float boundTemp6 = 0.90909094f;  // 2.5 / 2.75
    // The products, stored as float constants rather than computed at run time.
    static constexpr float backTempPlus1 = 2.70158f;         // s + 1
    static constexpr float backTempInOut = 2.5949094f;       // s * 1.525
    static constexpr float backTempInOutPlus1 = 3.5949094f;  // s * 1.525 + 1
    static constexpr float PI = 3.1415927f;

    // The eased value at linear progress p; mirrored to 1 - value when reversed
    // (the progress itself is not reversed). CustomCurve reads `curve` (0 without one).
    static float GetValueByProgress(float progress, EaseType easeType, const AnimationCurve* curve,
                                    bool isRever);
    static float getValueByProgress(float progress, EaseType easeType,
                                    const AnimationCurve* curve = nullptr, bool isRever = false) {
        return GetValueByProgress(progress, easeType, curve, isRever);
    }

    static float GetEaseInVal(float p);
    static float GetEaseOutVal(float p);
    static float GetEaseInOutVal(float p);
    static float GetEaseInSineVal(float p);
    static float GetEaseOutSineVal(float p);
    static float GetEaseInOutSineVal(float p);
    static float GetEaseInBounceVal(float p);
    static float GetEaseOutBounceVal(float p);
    static float GetEaseInOutBounceVal(float p);
    static float GetBackInVal(float p);
    static float GetBackOutVal(float p);
    static float GetBackInOutVal(float p);

    // Linear progress of a pass at `curTime` (delay included), clamped to 0..1.
    // A pass of no length (duration 0 or less) is at its end as soon as the delay is over.
    static float progressAt(float curTime, float delay, float duration);

    // What the end of a pass does: whether the tween plays again, whether its
    // direction flips first, and the clock it restarts from when that is not 0.
    struct PassEnd {
        bool replay = false;
        bool flipRever = false;
        bool setTime = false;
        float time = 0.f;
    };
    static PassEnd passEnd(PlayType type, float curTime, float delay, float duration);
};
