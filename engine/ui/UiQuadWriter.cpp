#include "engine/ui/UiQuadWriter.h"

#include <cmath>

#include "engine/render/DrawList.h"

namespace {
glm::vec2 lerpUv(const glm::vec4& uv, float s, float t) {
    return {uv.x + (uv.z - uv.x) * s, uv.y + (uv.w - uv.y) * t};
}
}  // namespace

void UiQuadWriter::quad(const glm::vec2 (&pos)[4], const glm::vec2 (&uv)[4], const Texture* tex,
                        const glm::vec4& color) {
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
    const glm::vec2 pos[4] = {{xy.x, xy.y}, {xy.z, xy.y}, {xy.z, xy.w}, {xy.x, xy.w}};
    const glm::vec2 uv[4] = {lerpUv(r.uv, part.x, part.w), lerpUv(r.uv, part.z, part.w),
                             lerpUv(r.uv, part.z, part.y), lerpUv(r.uv, part.x, part.y)};
    quad(pos, uv, r.texture, color);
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
