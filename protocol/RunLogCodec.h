#pragma once
// How a run log travels inside a score submission: deflated (zlib) and then
// written as base64, so that it sits in the payload's JSON as a plain string.
#include <cstddef>
#include <optional>
#include <string>

namespace RunLogCodec {

std::string pack(const std::string& text);
// The log text, or nothing (with `error`) for text that is not base64 of a zlib
// stream, or that inflates to more than `maxBytes`.
std::optional<std::string> unpack(const std::string& packed, size_t maxBytes, std::string& error);

}  // namespace RunLogCodec
