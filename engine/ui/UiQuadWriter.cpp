#include "engine/ui/UiQuadWriter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"

namespace {
glm::vec2 lerpUv(const glm::vec4& uv, float s, float t) {
    return {uv.x + (uv.z - uv.x) * s, uv.y + (uv.w - uv.y) * t};
}
}  // namespace

void UiQuadWriter::quad(const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], const Texture* tex,
                        const glm::vec4& color, bool solid) {
    if (!list_) {
        ++count_;
        return;
    }
    glm::vec4 c = color;
    c.a *= alpha_;
    if (c.a <= 0.f) return;
    OverlayQuad q;
    q.texture = tex;
    // The overlay takes top-left, top-right, bottom-right, bottom-left.
    static constexpr int kOrder[4] = {3, 2, 1, 0};
    for (int k = 0; k < 4; ++k) {
        const glm::vec2& p = pos[kOrder[k]];
        const glm::vec4 w = m_ * glm::vec4(p.x, p.y, 0.f, 1.f);
        q.corners[k] = {w.x, w.y};
        q.uvs[k] = uv[kOrder[k]];
    }
    q.color = c;
    q.opaque = solid && c.a >= 1.f;
    if (clip_.z >= 0.f) {
        q.clip = {int(std::floor(clip_.x)), int(std::floor(clip_.y)), int(std::ceil(clip_.z)),
                  int(std::ceil(clip_.w))};
    }
    list_->addOverlay(q);
    ++count_;
}

void UiQuadWriter::rect(glm::vec4 xy, const UiAtlas::Region& r, glm::vec4 part,
                        const glm::vec4& color) {
    if (xy.z <= xy.x || xy.w <= xy.y) return;
    // Only the part of the picture that shows is drawn: the pixels left out
    // would have blended nothing. Part and rectangle map onto each other
    // linearly (part.y at the top, xy.w), so the cut moves both alike.
    glm::vec4 v = r.visible, o = r.opaque;
    if (r.texture && r.texture->mipmaps && r.size.x > 0 && r.size.y > 0 && part.z > part.x &&
        part.w > part.y) {
        // Drawn smaller than its size, a mipmapped picture is sampled from
        // levels whose texels span up to twice as many of its own as one
        // device pixel does, filtering adding a half of one: keep the margins
        // that far out (in the picture's texels, with room to spare).
        const float px = glm::length(glm::vec2(m_[0])) * dpr_ * (xy.z - xy.x);
        const float py = glm::length(glm::vec2(m_[1])) * dpr_ * (xy.w - xy.y);
        const float perPixel = std::max((part.z - part.x) * float(r.size.x) / std::max(px, 1e-6f),
                                        (part.w - part.y) * float(r.size.y) / std::max(py, 1e-6f));
        const float texels = 4.f * std::max(perPixel, 1.f) + 1.f;
        const glm::vec2 m{texels / float(r.size.x), texels / float(r.size.y)};
        v = {v.x - m.x, v.y - m.y, v.z + m.x, v.w + m.y};
        o = {o.x + m.x, o.y + m.y, o.z - m.x, o.w - m.y};
    }
    if (list_ && part.z > part.x && part.w > part.y) {
        const glm::vec4 cut{std::max(part.x, v.x), std::max(part.y, v.y), std::min(part.z, v.z),
                            std::min(part.w, v.w)};
        if (cut.z <= cut.x || cut.w <= cut.y) return;
        const float sx = (xy.z - xy.x) / (part.z - part.x), sy = (xy.w - xy.y) / (part.w - part.y);
        xy = {xy.x + (cut.x - part.x) * sx, xy.y + (part.w - cut.w) * sy,
              xy.z - (part.z - cut.z) * sx, xy.w - (cut.y - part.y) * sy};
        part = cut;
    }
    const bool solid =
        part.x >= o.x && part.y >= o.y && part.z <= o.z && part.w <= o.w && o.z > o.x && o.w > o.y;
    const glm::vec2 pos[4] = {{xy.x, xy.y}, {xy.z, xy.y}, {xy.z, xy.w}, {xy.x, xy.w}};
    const glm::vec2 uv[4] = {lerpUv(r.uv, part.x, part.w), lerpUv(r.uv, part.z, part.w),
                             lerpUv(r.uv, part.z, part.y), lerpUv(r.uv, part.x, part.y)};
    quad(pos, uv, r.texture, color, solid);
}

void UiQuadWriter::glyph(glm::vec2 topLeft, glm::vec2 size, const UiAtlas::Region& r,
                         const glm::vec4& color) {
    glm::vec2 pos[4] = {{topLeft.x, topLeft.y - size.y},
                        {topLeft.x + size.x, topLeft.y - size.y},
                        {topLeft.x + size.x, topLeft.y},
                        {topLeft.x, topLeft.y}};
    // No rotation: shift so that the bitmap's pixels land on device pixels.
    if (m_[0][1] == 0.f && m_[1][0] == 0.f && m_[0][0] != 0.f && m_[1][1] != 0.f) {
        const glm::vec4 w = m_ * glm::vec4(pos[3], 0.f, 1.f);
        const glm::vec2 snapped{std::round(w.x * dpr_) / dpr_, std::round(w.y * dpr_) / dpr_};
        const glm::vec2 shift{(snapped.x - w.x) / m_[0][0], (snapped.y - w.y) / m_[1][1]};
        for (glm::vec2& p : pos) p += shift;
    }
    const glm::vec2 uv[4] = {
        {r.uv.x, r.uv.w}, {r.uv.z, r.uv.w}, {r.uv.z, r.uv.y}, {r.uv.x, r.uv.y}};
    quad(pos, uv, r.texture, color);
}
