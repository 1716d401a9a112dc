#pragma once
// Small icon effects: a shake (rotation about the view axis through a table of
// angles) and a breathing pulse (scale through a table of factors).
#include <cstdint>
#include <functional>
#include <vector>

class Node;

class UtilsSmallGame {
public:
    struct TempKeyValue {
        int32_t t = 0;  // ms
        float v = 0.f;  // degrees (shakes) or scale factor (breathing)
    };
    using EndFn = std::function<void()>;

    static const std::vector<TempKeyValue> shakeRots;
    static const std::vector<TempKeyValue> shakeRotsStrong;
    static const std::vector<TempKeyValue> breathLightScales;

    static void shakeIcon(Node* icon, EndFn endCallBack = nullptr);
    static void shakeIconStrong(Node* icon, EndFn endCallBack = nullptr);
    static void _shakeToNext(Node* icon, const std::vector<TempKeyValue>& shakes, size_t ind,
                             EndFn endAct);
    // `times` breaths (at least one); -1 breathes until stopped.
    static void breathLight(Node* icon, int32_t times, EndFn endCallBack = nullptr);
    static void _scaleToNext(Node* icon, const std::vector<TempKeyValue>& scales, size_t ind,
                             EndFn endAct);
    // Stops the breathing and leaves the icon at rest: x and y scale 1 for the
    // default, else `scale`; z is kept.
    static void stopBreathLight(Node* icon, float scale = -1.f);
};
