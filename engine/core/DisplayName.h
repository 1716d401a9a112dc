#pragma once
// Display names as the leaderboard stores them and the game shows them. The
// server links this file on its own (it depends on nothing else).
#include <string>
#include <string_view>

namespace DisplayName {

inline constexpr size_t kMaxCharacters = 24;

// Valid UTF-8 (every ill-formed sequence becomes U+FFFD) without control
// characters (C0, DEL, C1) or bidirectional overrides and isolates
// (U+202A .. U+202E, U+2066 .. U+2069), surrounding white space removed, then
// cut to at most `maxCharacters` code points.
std::string clean(std::string_view raw, size_t maxCharacters = kMaxCharacters);

}  // namespace DisplayName
