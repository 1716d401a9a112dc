#pragma once
// An RGBA8 picture in memory, rows top to bottom. Reading and writing PNG
// goes through SDL2_image; nothing here needs a display or a GL context.
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    bool empty() const { return width <= 0 || height <= 0; }
    glm::u8vec4 at(int x, int y) const;

    // PNG, JPEG or any format SDL2_image reads. An empty image (and an error in
    // the log) when the file is missing or unreadable.
    static Bitmap load(const std::string& path);
    // False (and an error in the log) when the file cannot be written.
    bool savePng(const std::string& path) const;
};
