/*
 * Builds, hands out and frees the GL objects behind each render target. Drawing into a target and
 * sampling it both go through ensure(), which finds the entry by texture id, stamps it with the
 * frame and builds it when it is missing or out of date; collectUnused() frees by that stamp. The
 * calls change the bound framebuffer or texture, and they need the GL context current, the
 * destructor included.
 */
#include "engine/render/GlRenderTargets.h"

#include "engine/core/Log.h"
#include "engine/render/Texture.h"

GlRenderTargets::~GlRenderTargets() {
    for (auto& [id, b] : buffers_) release(b);
}

// Deletes only the names that were made and then zeroes the record, so it also works on an empty
// or half-built entry.
void GlRenderTargets::release(Buffers& b) {
    if (b.fbo) glDeleteFramebuffers(1, &b.fbo);
    if (b.colour) glDeleteTextures(1, &b.colour);
    if (b.depth) glDeleteRenderbuffers(1, &b.depth);
    b = Buffers{};
}

GlRenderTargets::Buffers* GlRenderTargets::ensure(const Texture& target, uint64_t frame) {
    auto [it, fresh] = buffers_.try_emplace(target.id());
    Buffers& b = it->second;
    b.lastUsed = frame;
    const int w = target.width(), h = target.height();
    // A new version means new buffers even at the same size, and the old contents are lost.
    if (!fresh && b.fbo && b.version == target.version() && b.width == w && b.height == h)
        return &b;
    release(b);
    // release() has just zeroed the stamp with the rest; left at 0, the entry would look long idle
    // to collectUnused().
    b.lastUsed = frame;
    glGenTextures(1, &b.colour);
    glBindTexture(GL_TEXTURE_2D, b.colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &b.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &b.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, b.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!failedOnce_)
            Log::error("render: no framebuffer for '{}' at {} x {} (status {:#x}); it stays clear",
                       target.name(), w, h, status);
        failedOnce_ = true;
        // The entry goes too, so the next use tries again from the start; only the log line is
        // held to the first failure.
        release(b);
        buffers_.erase(it);
        return nullptr;
    }
    // Clear until a camera draws into it: shown before then, it shows nothing.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    // glClear leaves depth alone while depth writes are off, as they are when transparent pieces
    // are being drawn.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    b.width = w;
    b.height = h;
    b.version = target.version();
    return &b;
}

glm::ivec2 GlRenderTargets::bindForDrawing(const Texture& target, uint64_t frame) {
    Buffers* b = ensure(target, frame);
    if (!b) return {0, 0};
    glBindFramebuffer(GL_FRAMEBUFFER, b->fbo);
    return {b->width, b->height};
}

GLuint GlRenderTargets::bindColour(const Texture& target, uint64_t frame) {
    Buffers* b = ensure(target, frame);
    glBindTexture(GL_TEXTURE_2D, b ? b->colour : 0);
    return b ? b->colour : 0;
}

void GlRenderTargets::collectUnused(uint64_t frame, uint64_t unusedFrames) {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (frame - it->second.lastUsed > unusedFrames) {
            release(it->second);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t GlRenderTargets::bytes() const {
    size_t n = 0;
    // Four bytes a pixel for RGBA8 and four counted for the 24-bit depth: 256 x 256 gives 524288.
    for (const auto& [id, b] : buffers_) n += size_t(b.width) * size_t(b.height) * 8;
    return n;
}

GLuint GlRenderTargets::framebuffer(const Texture& target) const {
    auto it = buffers_.find(target.id());
    return it == buffers_.end() ? 0 : it->second.fbo;
}

glm::ivec2 GlRenderTargets::builtSize(const Texture& target) const {
    auto it = buffers_.find(target.id());
    return it == buffers_.end() ? glm::ivec2(0) : glm::ivec2(it->second.width, it->second.height);
}
