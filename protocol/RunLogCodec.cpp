/*
 * Packs a text by compressing it with zlib and writing the bytes as base64, and unpacks it by the
 * reverse path. Unpacking is strict: wrong characters, a stream cut short, extra bytes after its
 * end or too large a result each give no text and a reason in error. The base64 helpers work on
 * whole strings and are local to this code.
 */
#include "protocol/RunLogCodec.h"

#include <zlib.h>

#include <cstdint>

namespace {

// A character's position is its 6-bit value; the ranges in unbase64 must keep to this order.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The uint8_t casts stop a signed char of 128 or more from spreading its sign bit over the
        // other bytes.
        const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) |
                           (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
        for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
    }
    // One or two bytes left over still fill a group of four: "M" becomes "TQ==" and "Ma" becomes
    // "TWE=".
    if (i < bytes.size()) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> unbase64(const std::string& text) {
    // Text without its padding is refused here. Empty text passes and gives empty bytes, which
    // unpack() then refuses.
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t v = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int d = -1;
            if (c >= 'A' && c <= 'Z')
                d = c - 'A';
            else if (c >= 'a' && c <= 'z')
                d = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                d = c - '0' + 52;
            else if (c == '+')
                d = 62;
            else if (c == '/')
                d = 63;
            else if (c == '=' && i + 4 == text.size() && k >= 2)
                d = 0, ++pad;
            // Padding may stand only in the last two places of the final group, and nothing else
            // may follow it: "TQ==" passes, "TQ=A" does not.
            if (d < 0 || (pad > 0 && c != '=')) return std::nullopt;
            v = (v << 6) | uint32_t(d);
        }
        out += char((v >> 16) & 255);
        // Each padding character stands for one missing byte, so "TQ==" yields only "M".
        if (pad < 2) out += char((v >> 8) & 255);
        if (pad < 1) out += char(v & 255);
    }
    return out;
}

}  // namespace

namespace RunLogCodec {

// Returns an empty string when compression fails, which unpack() refuses.
std::string pack(const std::string& text) {
    // The bound covers the worst case, so the buffer is large enough; compress2 then puts the real
    // length in size, hence the later resize.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return {};
    out.resize(size);
    return base64(out);
}

std::optional<std::string> unpack(const std::string& packed, size_t maxBytes, std::string& error) {
    const auto bytes = unbase64(packed);
    if (!bytes || bytes->empty()) {
        error = "the run log is not base64";
        return std::nullopt;
    }
    // Zeroed fields make zlib use its own allocator and start with no input.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = "the run log cannot be inflated";
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes->data()));
    z.avail_in = static_cast<uInt>(bytes->size());
    std::string out;
    char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - z.avail_out);
        // An inflated size is bounded before it is held: a small bomb stays small.
        if (out.size() > maxBytes) {
            inflateEnd(&z);
            error = "the run log inflates past " + std::to_string(maxBytes) + " bytes";
            return std::nullopt;
        }
        // With a full chunk zlib may still hold output, so the loop goes round again; only spare
        // room with no input left shows a cut stream.
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            rc = Z_DATA_ERROR;  // the stream stops short of its end
            break;
        }
    }
    inflateEnd(&z);
    // Bytes left after the end of the stream also count as an error.
    if (rc != Z_STREAM_END || z.avail_in != 0) {
        error = "the run log is not a whole zlib stream";
        return std::nullopt;
    }
    return out;
}

}  // namespace RunLogCodec
