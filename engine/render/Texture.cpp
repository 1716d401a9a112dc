/*
 * Holds a picture's pixels in memory and tracks what the backend has yet to take. image() fills
 * the pixels in on demand, edits widen changed_ and raise the version, and uploaded() closes the
 * round: it clears what was pending and drops pixels that a file or the remake function can give
 * back. While they are gone, width_ and height_ stand in for the size and written blocks wait in a
 * queue. Const methods such as image() change mutable members, so threads sharing a texture need a
 * lock.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {
// Atomic, so textures made on different threads still get different ids; 0 is not handed out at
// the start.
std::atomic<uint32_t> nextTextureId{1};

Bitmap solid(uint8_t r, uint8_t g, uint8_t b) {
    Bitmap img;
    img.width = img.height = 1;
    img.pixels = {r, g, b, 255};
    return img;
}
}  // namespace

Texture::Texture(std::string name, std::string path)
    : name_(std::move(name)), path_(std::move(path)), id_(nextTextureId++) {}

std::shared_ptr<Texture> Texture::fromFile(const std::string& path, const std::string& name) {
    return std::shared_ptr<Texture>(new Texture(name, path));
}

std::shared_ptr<Texture> Texture::fromImage(Bitmap image, const std::string& name) {
    std::shared_ptr<Texture> t(new Texture(name, ""));
    t->image_ = std::move(image);
    // Marked as loaded with an empty path, so uploaded() keeps these pixels unless a remake
    // function is set.
    t->loaded_ = true;
    if (t->image_.empty()) t->image_ = solid(255, 0, 255);
    t->changed_ = {0, 0, t->image_.width, t->image_.height};
    return t;
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> w = fromImage(solid(255, 255, 255), "white");
    return w;
}

std::shared_ptr<Texture> Texture::forTarget(const std::string& name, int width, int height) {
    std::shared_ptr<Texture> t(new Texture(name, ""));
    t->target_ = true;
    t->loaded_ = true;
    t->mipmaps = false;
    t->clamp = true;
    // Needs target_ set already, or it returns at once. It raises the version to 2, which is put
    // back to 1 below.
    t->setTargetSize(width, height);
    t->version_ = 1;
    return t;
}

void Texture::setTargetSize(int width, int height) {
    if (!target_) return;
    width = std::max(width, 1);
    height = std::max(height, 1);
    // An unchanged size must not raise the version, or the backend would rebuild its buffers for
    // nothing.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    // Whoever reads the pixels on the CPU (nobody should) sees a clear picture of that size.
    image_ = Bitmap{};
    ++version_;
}

const Bitmap& Texture::image() const {
    if (target_) {
        if (image_.width != width_ || image_.height != height_) {
            image_.width = width_;
            image_.height = height_;
            image_.pixels.assign(size_t(width_) * size_t(height_) * 4, 0);
        }
        return image_;
    }
    if (!loaded_ && remake_) {
        loaded_ = true;
        // The size is taken from the remade picture too, so the function must return it as grown
        // by extend().
        image_ = remake_();
        if (image_.empty()) image_ = solid(255, 0, 255);
        width_ = image_.width;
        height_ = image_.height;
        // What was written or grown since the backend last took the picture
        // is in it: the backend then takes it whole.
        written_.clear();
        changed_ = behind_ ? Block{0, 0, image_.width, image_.height} : Block{};
        return image_;
    }
    if (!loaded_) {
        loaded_ = true;
        // A known width means that the file was decoded before and its pixels let go since.
        const bool again = width_ > 0;
        image_ = Bitmap::load(path_);
        if (image_.empty()) image_ = solid(255, 0, 255);
        width_ = image_.width;
        height_ = image_.height;
        // Decoded again after the backend took it: nothing new to upload.
        changed_ = again ? Block{} : Block{0, 0, image_.width, image_.height};
    }
    return image_;
}

int Texture::width() const {
    if (target_) return width_;
    // fromImage() and setImage() do not set width_, so held pixels are asked directly. A width of
    // 0 means not decoded yet, which forces the first decode.
    return loaded_ || width_ == 0 ? image().width : width_;
}

int Texture::height() const {
    if (target_) return height_;
    return loaded_ || height_ == 0 ? image().height : height_;
}

bool Texture::whiteRgb() const {
    if (target_) return false;
    // The cached version starts at 0 and version_ at 1, so the first call does the scan. It stops
    // at the first pixel that is not white: (255, 255, 255, 40) passes, (255, 254, 255, 255) does
    // not.
    if (whiteRgbVersion_ != version_) {
        const Bitmap& img = image();
        bool white = !img.pixels.empty();
        for (size_t i = 0; white && i + 3 < img.pixels.size(); i += 4) {
            white = img.pixels[i] == 255 && img.pixels[i + 1] == 255 && img.pixels[i + 2] == 255;
        }
        whiteRgb_ = white;
        whiteRgbVersion_ = version_;
    }
    return whiteRgb_;
}

void Texture::uploaded() const {
    changed_ = {};
    written_.clear();
    behind_ = false;
    // With a remake function even edited pixels are let go; the size is saved first, since width()
    // needs it afterwards.
    if (remake_ && loaded_) {
        width_ = image_.width;
        height_ = image_.height;
        image_ = {};
        loaded_ = false;
        return;
    }
    if (path_.empty() || edited_ || !loaded_) return;
    width_ = image_.width;
    height_ = image_.height;
    image_ = {};
    loaded_ = false;
}

void Texture::setImage(Bitmap image) {
    image_ = image.empty() ? solid(255, 0, 255) : std::move(image);
    loaded_ = true;
    // Without a remake function this keeps uploaded() from dropping pixels that the file does not
    // have.
    edited_ = true;
    changed_ = {0, 0, image_.width, image_.height};
    ++version_;
}

Bitmap& Texture::editImage() {
    image();
    edited_ = true;
    changed_ = {0, 0, image_.width, image_.height};
    // Raised before the caller writes, so the writing must be done before the backend next takes
    // the picture.
    ++version_;
    return image_;
}

Bitmap& Texture::editImage(int x, int y, int w, int h) {
    image();
    edited_ = true;
    // Clamped to the picture: x = -2, w = 5 in a width of 10 gives x0 = 0 and x1 = 3.
    const int x0 = std::clamp(x, 0, image_.width), y0 = std::clamp(y, 0, image_.height);
    const int x1 = std::clamp(x + std::max(w, 0), x0, image_.width);
    const int y1 = std::clamp(y + std::max(h, 0), y0, image_.height);
    if (x1 > x0 && y1 > y0) {
        if (changed_.empty()) {
            changed_ = {x0, y0, x1 - x0, y1 - y0};
        } else {
            // One rectangle covers both blocks and whatever lies between: {0, 0, 2, 2} and {6, 6,
            // 2, 2} become {0, 0, 8, 8}.
            const int ux0 = std::min(changed_.x, x0), uy0 = std::min(changed_.y, y0);
            const int ux1 = std::max(changed_.x + changed_.w, x1);
            const int uy1 = std::max(changed_.y + changed_.h, y1);
            changed_ = {ux0, uy0, ux1 - ux0, uy1 - uy0};
        }
    }
    ++version_;
    return image_;
}

void Texture::setRemake(std::function<Bitmap()> remake) {
    remake_ = std::move(remake);
}

void Texture::writeBlock(int x, int y, int w, int h, const uint8_t* rgba, size_t stride) {
    if (!remake_) image();  // pixels that cannot be made again are written in memory
    const int x0 = std::clamp(x, 0, width()), y0 = std::clamp(y, 0, height());
    const int x1 = std::clamp(x + std::max(w, 0), x0, width());
    const int y1 = std::clamp(y + std::max(h, 0), y0, height());
    if (x1 <= x0 || y1 <= y0) return;
    const size_t rowBytes = size_t(x1 - x0) * 4;
    // Skips the source pixels cut off at the top and left: x = -2 skips 8 bytes of each row. A
    // block starting beyond the right or bottom edge has returned above, so neither difference is
    // negative here.
    const uint8_t* from = rgba + size_t(y0 - y) * stride + size_t(x0 - x) * 4;
    if (loaded_) {
        Bitmap& img = editImage(x0, y0, x1 - x0, y1 - y0);
        for (int row = 0; row < y1 - y0; ++row) {
            std::memcpy(&img.pixels[(size_t(y0 + row) * size_t(img.width) + size_t(x0)) * 4],
                        from + size_t(row) * stride, rowBytes);
        }
        return;
    }
    Written block{{x0, y0, x1 - x0, y1 - y0}, std::vector<uint8_t>(rowBytes * size_t(y1 - y0))};
    for (int row = 0; row < y1 - y0; ++row)
        std::memcpy(&block.rgba[size_t(row) * rowBytes], from + size_t(row) * stride, rowBytes);
    written_.push_back(std::move(block));
    // If image() remakes the pixels before the next uploaded(), this makes it mark the whole
    // picture as changed.
    behind_ = true;
    ++version_;
}

void Texture::extend(int w, int h, std::array<uint8_t, 4> fill) {
    fill_ = fill;
    if (!remake_) image();
    const int fromW = width(), fromH = height();
    // Each side only grows: a 64 x 64 picture asked for 32 x 128 becomes 64 x 128.
    w = std::max(w, fromW);
    h = std::max(h, fromH);
    if (w == fromW && h == fromH) return;
    // Only a texture with a remake function gets here without pixels; the new size is noted and
    // the backend grows its own copy, using fill().
    if (!loaded_) {
        width_ = w;
        height_ = h;
        behind_ = true;
        ++version_;
        return;
    }
    Bitmap img;
    img.width = w;
    img.height = h;
    img.pixels.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < img.pixels.size(); i += 4) std::memcpy(&img.pixels[i], fill.data(), 4);
    // Copied row by row because the row length changes, from fromW * 4 bytes to w * 4.
    for (int y = 0; y < fromH; ++y) {
        std::memcpy(&img.pixels[size_t(y) * size_t(w) * 4],
                    &image_.pixels[size_t(y) * size_t(fromW) * 4], size_t(fromW) * 4);
    }
    setImage(std::move(img));
}
