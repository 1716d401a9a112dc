/*
 * Reads the system clocks and turns counts of seconds into padded strings. The two date readings
 * are local time counted from year 1, while the monotonic one has its own start, so the two kinds
 * must not be mixed in one subtraction.
 */
#include "game/ui/widgets/UtilsTime.h"

#include <spdlog/fmt/fmt.h>

#include <chrono>
#include <ctime>

namespace {
// Seconds from 1 January of year 1 to 1 January 1970.
constexpr int64_t kEpochFromYearOne = 62135596800LL;

int64_t localOffsetSeconds(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

std::string two(int64_t v) {
    return v < 10 ? fmt::format("0{}", v) : fmt::format("{}", v);
}
}  // namespace

int64_t UtilsTime::GetNowMilSecond() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    // The zone offset is taken for this same instant, so a summer-time change moves the result; at
    // UTC+1 it adds 3600 * 1000 ms.
    return ms + (kEpochFromYearOne + localOffsetSeconds(system_clock::to_time_t(now))) * 1000;
}

int64_t UtilsTime::GetNowSecond() {
    return GetNowMilSecond() / 1000;
}

int64_t UtilsTime::GetMonotonicMilSecond() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string UtilsTime::GetMMSSString(int64_t second) {
    if (second < 0) return "00:00";
    return two(second / 60) + ":" + two(second % 60);
}

std::string UtilsTime::GetHHMMSSString(int64_t second) {
    if (second < 0) return "00:00";
    // 3725 gives 3725 / 3600 = 1, 125 / 60 = 2 and a rest of 5, so "01:02:05".
    return two(second / 3600) + ":" + two(second % 3600 / 60) + ":" + two(second % 60);
}
