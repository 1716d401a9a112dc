#pragma once
// Writes one graphic's quads into the frame's overlay list: takes corners in
// the graphic's own rectangle space (canvas units, y up), maps them to window
// units through the node's layout transform, applies the clip rectangle and
// the opacity of the canvas groups above it.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UiAtlas.h"

class DrawList;

class UiQuadWriter {
public:
    UiQuadWriter(DrawList* list, const glm::mat4& toWindow, const glm::vec4& clip, float alpha,
                 float devicePixels)
        : list_(list), m_(toWindow), clip_(clip), alpha_(alpha), dpr_(devicePixels) {}

    // Corners bottom-left, bottom-right, top-right, top-left; texture
    // coordinates in the same order. `solid`: every sample of the texture the
    // quad takes is opaque, so with an opaque colour it is drawn without blending.
    void quad(const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], const Texture* tex,
              const glm::vec4& color, bool solid = false);
    // An axis-aligned rectangle (x0, y0 bottom-left, x1, y1 top-right) showing
    // the part (u0, v0)-(u1, v1) of a region, 0..1 each from its top-left corner;
    // cut to where the region shows (nothing when it does not), opaque when the
    // part is solid.
    void rect(glm::vec4 xy, const UiAtlas::Region& r, glm::vec4 part, const glm::vec4& color);
    // A glyph bitmap with its top-left corner at `topLeft`, `size` canvas units;
    // moved onto the device pixel grid when the transform has no rotation.
    void glyph(glm::vec2 topLeft, glm::vec2 size, const UiAtlas::Region& r, const glm::vec4& color);
    uint32_t quads() const { return count_; }

private:
    DrawList* list_;
    glm::mat4 m_;
    glm::vec4 clip_;
    float alpha_;
    float dpr_;
    uint32_t count_ = 0;
};
