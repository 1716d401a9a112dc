#pragma once
// The GL side of render targets: one framebuffer per target texture (a colour
// texture and a depth renderbuffer), built on first use at the texture's size
// and built again when the size changes. They die with the renderer that owns
// them, so a lost context is mended the same way as every other GL object: a
// new renderer builds them again when they are next drawn into or shown.
#include <epoxy/gl.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <unordered_map>

class Texture;

class GlRenderTargets {
public:
    GlRenderTargets() = default;
    GlRenderTargets(const GlRenderTargets&) = delete;
    GlRenderTargets& operator=(const GlRenderTargets&) = delete;
    ~GlRenderTargets();

    // Binds the target's framebuffer for drawing and returns its size; {0, 0}
    // (the window's framebuffer left bound) when the driver cannot build it.
    glm::ivec2 bindForDrawing(const Texture& target, uint64_t frame);
    // The colour texture to sample, bound to GL_TEXTURE_2D; one that nothing
    // has drawn into yet is clear. 0 when it cannot be built.
    GLuint bindColour(const Texture& target, uint64_t frame);

    // Frees the buffers of targets unused for `unusedFrames` frames.
    void collectUnused(uint64_t frame, uint64_t unusedFrames);

    size_t count() const { return buffers_.size(); }
    size_t bytes() const;  // colour and depth
    // The framebuffer of a target (0 when it has none), and its size: for tests.
    GLuint framebuffer(const Texture& target) const;
    glm::ivec2 builtSize(const Texture& target) const;

private:
    struct Buffers {
        GLuint fbo = 0, colour = 0, depth = 0;
        int width = 0, height = 0;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
    };
    Buffers* ensure(const Texture& target, uint64_t frame);
    static void release(Buffers& b);
    std::unordered_map<uint32_t, Buffers> buffers_;
    bool failedOnce_ = false;
};
