/*
 * Sets logging to warnings and above before GoogleTest runs the tests.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Log::init();
    Log::logger().set_level(spdlog::level::warn);
    return RUN_ALL_TESTS();
}
