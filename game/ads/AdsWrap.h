#pragma once
// Turns the ads front's video outcomes into two single reward slots: OnLoadAd
// for a video watched to its reward, OnLoadAdSkip for one closed or skipped.
// Each slot holds one callback; a new request replaces the previous one.
#include <cstdint>
#include <functional>
#include <string>

class AdsWrap {
public:
    static inline std::function<void(int32_t)> OnLoadAd;
    static inline std::function<void(int32_t)> OnLoadAdSkip;

    static void Init();

    // Test hooks, raised from an input script: "event TEST_ADS banner",
    // "hidebanner", "loadinter", "inter", "load", "video K" (a rewarded video of
    // kind K through the screens' gate; its reward is counted in the report).
    static constexpr const char* TEST_ADS = "TEST_ADS";
    static void RunTestCommand(const std::string& command);

    // Outcomes seen since start (the run report).
    static inline int64_t finishedCount = 0;
    static inline int64_t skipCount = 0;
    static inline int64_t testRewards = 0;

    static void Reset();
};
