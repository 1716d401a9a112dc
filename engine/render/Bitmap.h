#pragma once
// An RGBA8 picture in memory, rows top to bottom. Reading and writing PNG
// goes through the platform's picture codec (SDL2_image on the desktop; see
// Backends.h); nothing here needs a display or a GL context.
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

struct Bitmap {
    static constexpr uint32_t kMaxSide = 8192;

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
    glm::u8vec4 at(int x, int y) const;

    // PNG or JPEG, at most kMaxSide pixels a side. An empty image (and an error in
    // the log) when the file is missing, unreadable or of another kind.
    static Bitmap load(const std::string& path);
    // The same for a file's bytes in memory; `name` names it in the log.
    // `maxSide` holds pictures from outside to a smaller size.
    static Bitmap decode(const void* data, size_t size, const std::string& name,
                         uint32_t maxSide = kMaxSide);
    // False (and an error in the log) when the file cannot be written.
    bool savePng(const std::string& path) const;
};
