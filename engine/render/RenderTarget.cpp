/*
 * Makes a target's colour texture and resizes it, clamping both sides first: {0, 5000} becomes {1,
 * 2048}, so aspect() has no zero to divide by.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>

namespace {
glm::ivec2 clamped(glm::ivec2 s) {
    return {std::clamp(s.x, 1, RenderTarget::kMaxSide), std::clamp(s.y, 1, RenderTarget::kMaxSide)};
}
}  // namespace

RenderTarget::RenderTarget(const std::string& name, glm::ivec2 size) {
    const glm::ivec2 s = clamped(size);
    texture_ = Texture::forTarget(name, s.x, s.y);
}

void RenderTarget::setSize(glm::ivec2 size) {
    const glm::ivec2 s = clamped(size);
    texture_->setTargetSize(s.x, s.y);
}
