#pragma once
// Draws a DrawList. Two backends: GlRenderer (OpenGL 3.3 core or GLES 3.0,
// needs a current context) and NullRenderer (headless: no GL, no display; it
// prepares the list and counts what a GL frame would have cost, so tests and
// benchmarks read the same figures either way).
#include <glm/glm.hpp>

#include "engine/render/Bitmap.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

// What a backend holds on the GPU (estimated from what it uploaded).
struct GpuMemory {
    size_t textures = 0, textureBytes = 0;  // textures with their smaller levels
    size_t meshes = 0, bufferBytes = 0;     // mesh buffers and the streamed ones
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual const char* backendName() const = 0;

    // Draws the frame into the current framebuffer. `drawable` is its size in
    // pixels; overlay coordinates are in `logical` window units (they differ
    // on high-DPI screens).
    virtual void render(DrawList& list, glm::ivec2 drawable, glm::vec2 logical) = 0;

    // Uploads a texture now (while loading) rather than when it is first drawn.
    virtual void upload(const Texture&) {}

    // The pixels of the frame just drawn (call before the buffers are swapped),
    // rows top to bottom. Empty for the null backend.
    virtual Bitmap readPixels() = 0;

    virtual GpuMemory gpuMemory() const { return {}; }

    // Whether the GPU (or the software rasteriser) has finished the last frame
    // submitted, asked without waiting: 1 yes, 0 not yet, -1 cannot tell.
    virtual int lastFrameFinished() { return -1; }

    const RenderStats& stats() const { return stats_; }
    uint64_t framesRendered() const { return frames_; }
    // How long the last render call was held waiting for an earlier frame to
    // be drawn (the bound on frames in flight), in milliseconds.
    double lastFrameWaitMs() const { return frameWaitMs_; }

protected:
    RenderStats stats_;
    uint64_t frames_ = 0;
    double frameWaitMs_ = 0;
};
