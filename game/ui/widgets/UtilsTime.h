#pragma once
// Clock readings and the countdowns' time strings.
#include <cstdint>
#include <string>

struct UtilsTime {
    // Local date and time as whole seconds / milliseconds since 1 January of year 1.
    static int64_t GetNowSecond();
    static int64_t GetNowMilSecond();
    // Milliseconds on a clock that only moves forward (never set back or forth
    // with the date): what cool-downs measure.
    static int64_t GetMonotonicMilSecond();
    // "MM:SS"; minutes may pass 59; negative: "00:00".
    static std::string GetMMSSString(int64_t second);
    // "HH:MM:SS"; negative: "00:00".
    static std::string GetHHMMSSString(int64_t second);
};
