#include "engine/render/Bitmap.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

#include "engine/core/Log.h"

glm::u8vec4 Bitmap::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

Bitmap Bitmap::load(const std::string& path) {
    Bitmap img;
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) {
        Log::error("image: cannot read '{}': {}", path, IMG_GetError());
        return img;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        Log::error("image: cannot convert '{}': {}", path, SDL_GetError());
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
