/*
 * Loads, checks and saves RGBA8 pictures, leaving the decoding and encoding to hooks in Backends.
 * load reads a file and passes its bytes to decode, which runs checkPicture before the decoder
 * hook. checkPicture tells PNG from JPEG by the leading bytes and walks the chunks or segments to
 * find the size. A failed check fills in `why`, which decode logs before returning an empty
 * Bitmap.
 */
#include "engine/render/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Backends.h"

// Outside the picture this gives transparent black instead of reading past the buffer. In a
// picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
glm::u8vec4 Bitmap::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

namespace {

// Pictures are PNG or JPEG. Their structure is checked before a decoder sees
// them: a PNG chunk that claims to run past the end of the file sends the
// decoder reading on past it for minutes, and the size in the header is
// allocated before any pixel is read, so it is held to a largest side.

uint32_t bigEndian(const uint8_t* p, int bytes) {
    // Holds at most 4 bytes, and the caller makes sure they exist: 0x01 0x02 gives 258.
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

bool checkSize(uint32_t w, uint32_t h, uint32_t maxSide, std::string& why) {
    if (w == 0 || h == 0 || w > maxSide || h > maxSide) {
        why = "its size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1 to " +
              std::to_string(maxSide);
        return false;
    }
    return true;
}

// Needs n >= 8, which checkPicture has tested. From there `at` stays at or below n, so n - at
// cannot wrap. The 12 bytes are a chunk's length, type and checksum, the parts that are there even
// when its data is empty.
bool checkPng(const uint8_t* p, size_t n, uint32_t maxSide, std::string& why) {
    size_t at = 8;
    bool first = true;
    while (true) {
        if (n - at < 12) {
            why = "it ends inside a chunk";
            return false;
        }
        const uint32_t len = bigEndian(p + at, 4);
        const uint8_t* type = p + at + 4;
        // Written as a subtraction because adding a huge len to `at` could overflow where size_t
        // is 32 bits.
        if (len > n - at - 12) {
            why = "a chunk runs past the end of the file";
            return false;
        }
        const bool ihdr = std::memcmp(type, "IHDR", 4) == 0;
        // IHDR has to be the first chunk and may not come again.
        if (first != ihdr || (ihdr && len != 13)) {
            why = "its header chunk is missing or malformed";
            return false;
        }
        if (ihdr && !checkSize(bigEndian(type + 4, 4), bigEndian(type + 8, 4), maxSide, why))
            return false;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        first = false;
        // Moves on by at least 12, so the walk ends.
        at += 12 + size_t(len);
    }
}

bool checkJpeg(const uint8_t* p, size_t n, uint32_t maxSide, std::string& why) {
    // Segments up to the frame header, which holds the size.
    size_t at = 2;
    while (n - at >= 4) {
        if (p[at] != 0xFF) break;
        const uint8_t marker = p[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // The length counts its own two bytes but not the marker: a segment at offset 2 with
        // length 16 is followed by one at 2 + 2 + 16 = 20.
        const uint32_t len = bigEndian(p + at + 2, 2);
        if (len < 2 || len > n - at - 2) break;
        // C4, C8 and CC lie in the same range but are not frame headers.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Seven bytes cover the length, the sample precision, the height and the width. Height
            // comes first in the file, so the width is read from the later offset.
            if (len < 7) break;
            return checkSize(bigEndian(p + at + 7, 2), bigEndian(p + at + 5, 2), maxSide, why);
        }
        if (marker == 0xDA) break;  // scan data before any frame header
        at += 2 + len;
    }
    why = "it has no readable frame header";
    return false;
}

bool checkPicture(const uint8_t* p, size_t n, uint32_t maxSide, const char*& type,
                  std::string& why) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n > size_t(INT32_MAX)) {
        why = "it is too large";
        return false;
    }
    if (n >= 8 && std::memcmp(p, png, 8) == 0) {
        type = "PNG";
        return checkPng(p, n, maxSide, why);
    }
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        type = "JPG";
        return checkJpeg(p, n, maxSide, why);
    }
    why = "it is neither PNG nor JPEG";
    return false;
}

}  // namespace

Bitmap Bitmap::load(const std::string& path) {
    const std::optional<std::string> bytes = Assets::readFile(path);
    if (!bytes) {
        Log::error("image: cannot read '{}'", path);
        return {};
    }
    return decode(bytes->data(), bytes->size(), path);
}

Bitmap Bitmap::decode(const void* data, size_t size, const std::string& name, uint32_t maxSide) {
    const char* type = nullptr;
    std::string why;
    // A caller's maxSide can lower the limit but not lift it above kMaxSide.
    if (!checkPicture(static_cast<const uint8_t*>(data), size, std::min(maxSide, kMaxSide), type,
                      why)) {
        Log::error("image: '{}' is not a usable picture: {}", name, why);
        return {};
    }
    if (!Backends::get().decodePicture) {
        Log::error("image: cannot read '{}': this build has no picture decoder", name);
        return {};
    }
    return Backends::get().decodePicture(data, size, type, name);
}

bool Bitmap::savePng(const std::string& path) const {
    if (empty()) {
        Log::error("image: nothing to write to '{}'", path);
        return false;
    }
    if (!Backends::get().writePng) {
        Log::error("image: cannot write '{}': this build has no picture encoder", path);
        return false;
    }
    return Backends::get().writePng(*this, path);
}
