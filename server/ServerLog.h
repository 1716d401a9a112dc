#pragma once
// One line per event on stderr, with a UTC time stamp. Login tokens and
// request bodies are never written here.
#include <string>

namespace ServerLog {
void info(const std::string& text);
void error(const std::string& text);
}  // namespace ServerLog
