#pragma once
// One frame's worth of drawing, filled by the scene (or by a test) and handed
// to a Renderer. A frame is a list of camera passes, each with its own view,
// clear, fog, bend and light, then 2D overlay quads in window pixels (the UI).
//
// prepare() turns each pass's items into instanced batches: items with the same
// material, texture and mesh are drawn with one call, each carrying its own
// transform and colour. Opaque batches come first, nearest first and each one's
// instances near to far, so that the depth test spares the rasteriser the
// pixels hidden behind them; transparent items are drawn back to front after
// them, neighbours with the same key merged into one call. What is out of view,
// or wholly inside the fog where the fog has the colour of the cleared
// background, is not drawn (nor a fade in that colour wholly past the fog, as
// the fog backdrop is); round meshes small on screen are drawn in fewer
// triangles (Mesh::lods).
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture* texture = nullptr;  // overrides the material's main texture when set
    glm::mat4 model{1.0f};
    // The colour drawn: the material's colour, or the renderer's own override
    // (so an override needs no copy of the material).
    glm::vec4 color{1.0f};
};

// Per-instance data as the vertex shader reads it: the first three rows of the
// model matrix and the colour (64 bytes).
struct InstanceData {
    glm::vec4 row0, row1, row2;
    glm::vec4 color;
};

struct Batch {
    const Mesh* mesh = nullptr;  // the level of detail drawn
    const Material* material = nullptr;
    const Texture* texture = nullptr;  // never null after prepare()
    uint32_t firstInstance = 0;
    uint32_t instanceCount = 0;
    float depth = 0.0f;  // of its nearest instance's centre
    // Its fog may be taken per vertex: its triangles are small enough for
    // their distance that the fog strays less than half a colour step.
    bool vertexFog = false;
};

struct CameraSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};  // horizontal forward of the camera, for the bend
    glm::vec3 right{1.0f, 0.0f, 0.0f};    // horizontal right
    float farDistance = 1000.0f;
    bool clearColor = true;
    bool clearDepth = true;
    glm::vec4 background{0.6f, 0.8f, 1.0f, 1.0f};
    // Part of the window (or target) covered, in 0..1 of its width and height
    // (x, y from bottom-left, w, h).
    glm::vec4 viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
    // Drawn into this render target's texture instead of the window (see RenderTarget).
    const Texture* target = nullptr;
    FogSettings fog;
    BendSettings bend;
    LightSettings light;
};

struct RenderPass {
    CameraSetup camera;
    std::vector<DrawItem> items;
    // Filled by prepare():
    std::vector<InstanceData> instances;
    std::vector<Batch> batches;
    uint32_t culled = 0;
};

// A 2D quad in window pixels (origin top-left, y down), drawn in submission order.
struct OverlayQuad {
    const Texture* texture = nullptr;  // null draws as white
    glm::vec2 corners[4];              // top-left, top-right, bottom-right, bottom-left
    // Texture coordinates have (0, 0) at the picture's bottom-left corner.
    glm::vec2 uvs[4]{{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    glm::vec4 color{1.0f};
    glm::ivec4 clip{0, 0, -1, -1};  // x, y, w, h in pixels; w < 0 means no clipping
    // Every pixel it draws is opaque (texture and colour): drawn without
    // blending, which gives the same pixels for less work.
    bool opaque = false;
};

// How far opaque overlay quads cover the window across its whole width, from
// its top and from its bottom edge (window units): what camera passes would
// draw there is never seen.
struct OverlayCover {
    float top = 0.0f;
    float bottom = 0.0f;
};

struct OverlayBatch {
    const Texture* texture = nullptr;
    glm::ivec4 clip{0, 0, -1, -1};
    bool opaque = false;
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
};

class DrawList {
public:
    // Keeps the allocated memory for the next frame.
    void clear();

    RenderPass& addPass(const CameraSetup& camera);
    std::span<RenderPass> passes() { return {passes_.data(), passCount_}; }
    std::span<const RenderPass> passes() const { return {passes_.data(), passCount_}; }

    void addOverlay(const OverlayQuad& quad) { overlay_.push_back(quad); }
    const std::vector<OverlayQuad>& overlay() const { return overlay_; }
    const std::vector<OverlayBatch>& overlayBatches() const { return overlayBatches_; }
    // The bands of a window of that size (window units) that the overlay's
    // opaque quads hide: unclipped or clipped within, axis-aligned, across the
    // whole width, and touching the edge or a band already found.
    OverlayCover overlayCover(glm::vec2 window) const;

    // The height of the target in pixels, for the size of things on screen.
    void setPixelHeight(int height) { pixelHeight_ = height > 0 ? height : 960; }
    int pixelHeight() const { return pixelHeight_; }

    // Culls, sorts and batches every pass. Idempotent until the next clear().
    void prepare();
    bool prepared() const { return prepared_; }

    // What the prepared frame will cost: one draw call per batch (and per
    // overlay batch), its instances and triangles.
    RenderStats stats() const;

private:
    std::vector<RenderPass> passes_;
    size_t passCount_ = 0;
    std::vector<OverlayQuad> overlay_;
    std::vector<OverlayBatch> overlayBatches_;
    struct SortEntry {
        uint32_t transparent;
        float depth;
        uint32_t material, texture, mesh;
        uint32_t vertexFog;
        uint32_t index;
        const Mesh* lod;
        float fadeDepth;  // the nearest depth of a fade that may change nothing; else -inf
    };
    std::vector<SortEntry> sort_;
    int pixelHeight_ = 960;
    bool prepared_ = false;
    void preparePass(RenderPass& pass);
};
