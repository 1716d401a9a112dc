#include "engine/render/Bitmap.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

glm::u8vec4 Bitmap::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

namespace {

// Pictures are PNG or JPEG. Their structure is checked before a decoder sees
// them: a PNG chunk that claims to run past the end of the file sends the
// decoder reading on past it for minutes, and the size in the header is
// allocated before any pixel is read, so it is held to kMaxSide.
constexpr uint32_t kMaxSide = 8192;

uint32_t bigEndian(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

bool checkSize(uint32_t w, uint32_t h, std::string& why) {
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        why = "its size " + std::to_string(w) + "x" + std::to_string(h) + " is outside 1 to " +
              std::to_string(kMaxSide);
        return false;
    }
    return true;
}

bool checkPng(const uint8_t* p, size_t n, std::string& why) {
    size_t at = 8;
    bool first = true;
    while (true) {
        if (n - at < 12) {
            why = "it ends inside a chunk";
            return false;
        }
        const uint32_t len = bigEndian(p + at, 4);
        const uint8_t* type = p + at + 4;
        if (len > n - at - 12) {
            why = "a chunk runs past the end of the file";
            return false;
        }
        const bool ihdr = std::memcmp(type, "IHDR", 4) == 0;
        if (first != ihdr || (ihdr && len != 13)) {
            why = "its header chunk is missing or malformed";
            return false;
        }
        if (ihdr && !checkSize(bigEndian(type + 4, 4), bigEndian(type + 8, 4), why)) return false;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        first = false;
        at += 12 + size_t(len);
    }
}

bool checkJpeg(const uint8_t* p, size_t n, std::string& why) {
    // Segments up to the frame header, which holds the size.
    size_t at = 2;
    while (n - at >= 4) {
        if (p[at] != 0xFF) break;
        const uint8_t marker = p[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const uint32_t len = bigEndian(p + at + 2, 2);
        if (len < 2 || len > n - at - 2) break;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (len < 7) break;
            return checkSize(bigEndian(p + at + 7, 2), bigEndian(p + at + 5, 2), why);
        }
        if (marker == 0xDA) break;  // scan data before any frame header
        at += 2 + len;
    }
    why = "it has no readable frame header";
    return false;
}

bool checkPicture(const uint8_t* p, size_t n, const char*& type, std::string& why) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (n > size_t(INT32_MAX)) {
        why = "it is too large";
        return false;
    }
    if (n >= 8 && std::memcmp(p, png, 8) == 0) {
        type = "PNG";
        return checkPng(p, n, why);
    }
    if (n >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
        type = "JPG";
        return checkJpeg(p, n, why);
    }
    why = "it is neither PNG nor JPEG";
    return false;
}

// Takes `raw` (which may be null after a failed read) and frees it.
Bitmap fromSurface(SDL_Surface* raw, const std::string& name) {
    Bitmap img;
    if (!raw) {
        Log::error("image: cannot read '{}': {}", name, IMG_GetError());
        return img;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        Log::error("image: cannot convert '{}': {}", name, SDL_GetError());
        return img;
    }
    img.width = rgba->w;
    img.height = rgba->h;
    img.pixels.resize(size_t(img.width) * size_t(img.height) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < img.height; ++y) {
        std::memcpy(&img.pixels[size_t(y) * size_t(img.width) * 4],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(img.width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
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

Bitmap Bitmap::decode(const void* data, size_t size, const std::string& name) {
    const char* type = nullptr;
    std::string why;
    if (!checkPicture(static_cast<const uint8_t*>(data), size, type, why)) {
        Log::error("image: '{}' is not a usable picture: {}", name, why);
        return {};
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    return fromSurface(rw ? IMG_LoadTyped_RW(rw, /*freesrc=*/1, type) : nullptr, name);
}

bool Bitmap::savePng(const std::string& path) const {
    if (empty()) {
        Log::error("image: nothing to write to '{}'", path);
        return false;
    }
    // RGBA32 is R, G, B, A in memory order whatever the byte order of the machine.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Log::error("image: cannot wrap pixels for '{}': {}", path, SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::error("image: cannot write '{}': {}", path, IMG_GetError());
        return false;
    }
    return true;
}
