/*
 * Sends log lines to one shared spdlog logger and keeps the first errors in memory beside a full
 * count. The logger is built by init(), or on first use with the console alone.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <mutex>

namespace {
std::shared_ptr<spdlog::logger> g_logger;
std::mutex g_errorsMutex;
std::vector<std::string> g_errors;
size_t g_errorCount = 0;
}  // namespace

void Log::init(const std::string& file) {
    std::vector<spdlog::sink_ptr> sinks;
    sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (!file.empty()) {
        try {
            // true truncates the file, so each init starts it empty.
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(file, true));
        } catch (const spdlog::spdlog_ex& e) {
            fprintf(stderr, "log file %s cannot be opened: %s\n", file.c_str(), e.what());
        }
    }
    g_logger = std::make_shared<spdlog::logger>("glomer", sinks.begin(), sinks.end());
    g_logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    g_logger->set_level(spdlog::level::info);
    // Matches the level above, so every line that gets through is flushed at once; debug lines are
    // dropped.
    g_logger->flush_on(spdlog::level::info);
}

spdlog::logger& Log::logger() {
    if (!g_logger) init();
    return *g_logger;
}

void Log::errorText(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(g_errorsMutex);
        ++g_errorCount;
        // After 250 errors the list holds the first 200, while the count says 250.
        if (g_errors.size() < kMaxKept) g_errors.push_back(text);
    }
    // Text goes in as an argument, so braces in it are not read as format fields.
    logger().error("{}", text);
}

const std::vector<std::string>& Log::errors() {
    return g_errors;
}

size_t Log::errorCount() {
    std::lock_guard<std::mutex> lock(g_errorsMutex);
    return g_errorCount;
}

void Log::clearErrors() {
    std::lock_guard<std::mutex> lock(g_errorsMutex);
    g_errors.clear();
    g_errorCount = 0;
}
