/*
 * Both levels go through write(), which builds the UTC stamp in its own locals and then prints the
 * whole line to stderr while holding a mutex shared by all threads.
 */
#include "server/ServerLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace ServerLog {
namespace {

std::mutex gMutex;

void write(const char* level, const std::string& text) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::lock_guard lock(gMutex);
    std::fprintf(stderr, "%s %s %s\n", stamp, level, text.c_str());
}

}  // namespace

void info(const std::string& text) {
    write("info", text);
}
void error(const std::string& text) {
    write("error", text);
}

}  // namespace ServerLog
