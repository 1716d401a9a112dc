#pragma once
// What every fuzz target sets up once: a silent log (bad input is logged as
// errors by design, and the log must not slow the search down), the settings
// store in memory and the built-in assets of the source tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

inline void fuzzSetUp() {
    Log::init();
    Log::logger().set_level(spdlog::level::off);
    Settings::get().open(":memory:");
}

// After each input: the kept error texts are dropped so that memory stays flat.
inline void fuzzTidy() {
    Log::clearErrors();
}

inline std::string fuzzText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
