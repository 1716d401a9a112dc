#pragma once
// A picture that a camera draws into instead of the window, shown elsewhere
// as a texture: in the UI by a RawImage, or on a mesh. The GL backend keeps a
// framebuffer for it (a colour texture and a depth buffer) built on first use
// at the target's size and built again when the size changes or the context
// comes back; the null backend keeps nothing. A camera with a target draws
// only while it is enabled, so a target nobody shows costs nothing.
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

class RenderTarget {
public:
    // Sides are kept within 1 .. kMaxSide pixels.
    static constexpr int kMaxSide = 2048;

    explicit RenderTarget(const std::string& name, glm::ivec2 size = {64, 64});

    const std::string& name() const { return texture_->name(); }
    glm::ivec2 size() const { return {texture_->width(), texture_->height()}; }
    float aspect() const { return float(texture_->width()) / float(texture_->height()); }
    // A new size (clamped); the backend builds its buffers again at the next frame.
    void setSize(glm::ivec2 size);

    // The colour buffer, for whatever shows it. Texture coordinates run as
    // for any texture: (0, 0) is the bottom-left corner of the picture drawn.
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    std::shared_ptr<Texture> texture_;
};
