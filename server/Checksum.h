#pragma once
// The request checksum of the game protocol.
//
// digestText(s): the MD5 of the UTF-8 bytes of s, each byte written as an
// unsigned decimal number without padding, concatenated ("abc" gives
// 14418015260210791762141506312540225127114).
//
// checksum(token, content): the three digest texts of token, content and the
// key, concatenated, read as a double with std::from_chars (correctly rounded
// and locale-independent, so client and server agree bit for bit), then the
// floating remainder by the modulus, truncated to int32.
#include <cstdint>
#include <string>
#include <string_view>

namespace Checksum {

std::string digestText(std::string_view text);

// `keyDigest` is digestText(key), computed once by the caller.
int32_t checksum(std::string_view token, std::string_view content, const std::string& keyDigest,
                 int32_t modulus);

}  // namespace Checksum
