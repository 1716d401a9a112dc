/*
 * Lays text out in window pixels and draws it in canvas units, dividing by pixelScale_ on the way
 * out. Measuring, preparing and drawing all go through shaped(), which calls layout(); that
 * returns early while its remembered inputs match. populate() then places the shaped glyphs line
 * by line, from atlas entries it keeps until the layout or the atlas changes.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuadWriter.h"
#include "engine/ui/UiSystem.h"

GLOMER_REGISTER_COMPONENT(Text)

namespace {
constexpr int32_t kMaxFontSize = 1000;
}

void Text::describe(Fields& f) {
    Graphic::describe(f);
    f.field("text", text_);
    f.field("fontSize", fontSize);
    f.enumField("alignment", alignment);
    f.field("wrap", wrap);
    f.field("bestFit", bestFit);
    f.field("minSize", minSize);
    f.field("maxSize", maxSize);
    f.field("lineSpacing", lineSpacing);
}

// Size 36 at a scale of 1.5 is 54 pixels; the lower limit keeps tiny scales from reaching 0, which
// the shaper refuses.
int Text::pixelSizeFor(int size) const {
    return std::clamp(int(std::lround(float(size) * pixelScale_)), 1, 4096);
}

void Text::layout(float wrapWidth) {
    pixelScale_ = UiSystem::get().pixelScale(*rt_);
    const glm::vec2 rectSize = rt_->size();
    const int size = std::clamp(fontSize, 1, kMaxFontSize);
    const float spacing = std::isfinite(lineSpacing) ? std::clamp(lineSpacing, 0.1f, 10.f) : 1.f;
    const int pixels = pixelSizeFor(size);
    // The rectangle's size counts only for best fit; otherwise its width acts through wrapWidth
    // alone and a new height needs no new layout.
    if (laidText_ == text_ && laidSize_ == size && laidPixels_ == pixels &&
        laidWrap_ == wrapWidth && laidSpacing_ == spacing && laidBestFit_ == bestFit &&
        (!bestFit || laidRect_ == rectSize)) {
        return;
    }
    laidText_ = text_;
    laidSize_ = size;
    laidPixels_ = pixels;
    laidWrap_ = wrapWidth;
    laidSpacing_ = spacing;
    laidBestFit_ = bestFit;
    laidRect_ = rectSize;
    // Emptied because the new text may have as many glyphs as the old, and populate() would then
    // keep the old entries.
    glyphs_.clear();
    usedSize_ = size;
    if (bestFit) {
        // The biggest size that fits, by halving the range of sizes.
        int lo = std::clamp(minSize, 1, kMaxFontSize), hi = std::clamp(maxSize, lo, kMaxFontSize);
        // Stays at the smallest size when none fits. From 10 to 60 the first try is 35; if it
        // fits, the search goes on in 36 to 60, else in 10 to 34.
        int best = lo;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            if (fits(mid, rectSize.x, rectSize.y)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        usedSize_ = best;
    }
    const float wrapPx = wrapWidth < 0.f ? -1.f : wrapWidth * pixelScale_;
    TextShaper::get().shape(text_, pixelSizeFor(usedSize_), wrapPx, spacing, shaped_);
}

// Shapes into probe_ with the wrapping and spacing of the final layout, leaving shaped_ alone.
bool Text::fits(int size, float w, float h) {
    const float spacing = std::isfinite(lineSpacing) ? std::clamp(lineSpacing, 0.1f, 10.f) : 1.f;
    TextShaper::get().shape(text_, pixelSizeFor(size), wrap ? w * pixelScale_ : -1.f, spacing,
                            probe_);
    return probe_.height() <= h * pixelScale_ + 0.5f && probe_.width <= w * pixelScale_ + 0.5f;
}

const ShapedText& Text::shaped() {
    if (rt_) layout(wrap ? rt_->width() : -1.f);
    return shaped_;
}

void Text::prepare() {
    shaped();
}

glm::vec2 Text::preferredSize() {
    if (!rt_) return {-1.f, -1.f};
    const ShapedText& s = shaped();
    // The width is that of the widest paragraph unwrapped, while the height counts the lines as
    // laid out now.
    return {std::ceil(s.naturalWidth / pixelScale_), std::ceil(s.height() / pixelScale_)};
}

// MiddleRight is 5, so its column is 5 % 3 = 2, mirrored to 0; the centre, 1, maps to itself.
int Text::shownColumn() const {
    const int col = int(alignment) % 3;
    // Content that runs right to left keeps to the other side.
    return rt_ && rt_->rightToLeft() ? 2 - col : col;
}

void Text::populate(UiQuadWriter& out) {
    const ShapedText& s = shaped();
    if (s.lines.empty()) return;
    UiAtlas& atlas = UiAtlas::get();
    const int px = pixelSizeFor(usedSize_);
    if (glyphs_.size() != s.glyphs.size() || glyphsGeneration_ != atlas.generation()) {
        glyphs_.resize(s.glyphs.size());
        for (size_t i = 0; i < s.glyphs.size(); ++i)
            glyphs_[i] = &atlas.glyph(s.glyphs[i].face, s.glyphs[i].glyph, px);
        glyphsGeneration_ = atlas.generation();
    }
    const RectTransform::Rect r = rt_->rect();
    const float inv = 1.f / pixelScale_;
    const int col = shownColumn(), row = std::clamp(int(alignment) / 3, 0, 2);
    const float blockH = s.height() * inv;
    // y grows upwards and the block hangs down from `top`: in a rectangle from 0 to 100, a middle
    // block 40 high runs from 70 down to 30.
    float top = row == 0   ? r.y + r.height
                : row == 1 ? r.y + (r.height + blockH) * 0.5f
                           : r.y + blockH;
    const glm::vec4 c = drawColor();
    float baseline = top - s.ascender * inv;
    for (const ShapedLine& line : s.lines) {
        const float lw = line.width * inv;
        const float left = col == 0   ? r.x
                           : col == 1 ? r.x + (r.width - lw) * 0.5f
                                      : r.x + r.width - lw;
        for (uint32_t i = line.first; i < line.first + line.count; ++i) {
            const UiAtlas::Glyph& g = *glyphs_[i];
            // Skipping a glyph with nothing to draw keeps its room, since the later ones carry
            // their own x.
            if (!g.region.valid()) continue;
            const ShapedGlyph& sg = s.glyphs[i];
            const glm::vec2 tl{left + (sg.x + float(g.bearing.x)) * inv,
                               baseline + (sg.y + float(g.bearing.y)) * inv};
            out.glyph(tl, glm::vec2(g.region.size) * inv, g.region, c);
        }
        baseline -= s.lineHeight * inv;
    }
}
