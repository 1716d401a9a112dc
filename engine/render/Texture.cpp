#include "engine/render/Texture.h"

#include <atomic>

namespace {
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
    t->loaded_ = true;
    if (t->image_.empty()) t->image_ = solid(255, 0, 255);
    return t;
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> w = fromImage(solid(255, 255, 255), "white");
    return w;
}

const Bitmap& Texture::image() const {
    if (!loaded_) {
        loaded_ = true;
        image_ = Bitmap::load(path_);
        if (image_.empty()) image_ = solid(255, 0, 255);
    }
    return image_;
}

void Texture::setImage(Bitmap image) {
    image_ = image.empty() ? solid(255, 0, 255) : std::move(image);
    loaded_ = true;
    ++version_;
}

Bitmap& Texture::editImage() {
    image();
    ++version_;
    return image_;
}
