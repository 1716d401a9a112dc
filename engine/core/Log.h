#pragma once
// The engine's log on spdlog. Errors are also kept in memory (capped) so that
// the run report and the tests can see what went wrong without parsing text.
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

class Log {
public:
    // Console (stderr) sink always; a file sink too when a path is given.
    static void init(const std::string& file = "");
    static spdlog::logger& logger();

    template <class... A>
    static void debug(spdlog::format_string_t<A...> f, A&&... a) {
        logger().debug(f, std::forward<A>(a)...);
    }
    template <class... A>
    static void info(spdlog::format_string_t<A...> f, A&&... a) {
        logger().info(f, std::forward<A>(a)...);
    }
    template <class... A>
    static void warn(spdlog::format_string_t<A...> f, A&&... a) {
        logger().warn(f, std::forward<A>(a)...);
    }
    template <class... A>
    static void error(spdlog::format_string_t<A...> f, A&&... a) {
        errorText(fmt::format(f, std::forward<A>(a)...));
    }
    static void errorText(const std::string& text);

    // Errors logged since start (or since clearErrors), oldest first, at most kMaxKept.
    static const std::vector<std::string>& errors();
    static size_t errorCount();
    static void clearErrors();

    static constexpr size_t kMaxKept = 200;
};
