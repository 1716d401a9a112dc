/*
 * Turns an atlas picture and the laid-out rectangle into coloured quads. `populate` fits the
 * rectangle to the picture's aspect if asked, then hands it on by `type`; the sliced and radial
 * paths fall back to the plain one when there is nothing to slice or cut. Texture coordinates are
 * fractions of the picture with v counted from its top, while positions have y up, so vertical
 * pairs run in opposite directions. The atlas lookup is cached by sprite name, so changing
 * `sprite` is enough to switch pictures.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuadWriter.h"

GLOMER_REGISTER_COMPONENT(Image)

namespace {
constexpr float kPi = 3.14159265358979f;

// Where the ray from the centre of `xy` at angle `a` leaves the rectangle.
glm::vec2 edgePoint(glm::vec4 xy, float a) {
    // Scales the direction until it meets the nearer pair of sides. In a 200 x 100 rectangle at 45
    // degrees, x allows 100 / 0.707 = 141 and y allows 50 / 0.707 = 70.7, so the ray leaves
    // through the top, 50 right of the centre and 50 above it.
    const glm::vec2 c{(xy.x + xy.z) * 0.5f, (xy.y + xy.w) * 0.5f};
    const glm::vec2 h{(xy.z - xy.x) * 0.5f, (xy.w - xy.y) * 0.5f};
    const glm::vec2 d{std::cos(a), std::sin(a)};
    float t = 1e30f;
    // A direction almost parallel to a pair of sides skips them, which avoids a division by zero.
    // Sine and cosine are never both near zero, so `t` gets a real value.
    if (std::abs(d.x) > 1e-6f) t = std::min(t, h.x / std::abs(d.x));
    if (std::abs(d.y) > 1e-6f) t = std::min(t, h.y / std::abs(d.y));
    return c + d * t;
}
}  // namespace

void Image::describe(Fields& f) {
    Graphic::describe(f);
    f.field("sprite", sprite);
    f.enumField("type", type);
    f.field("border", border);
    f.field("pixelsPerUnit", pixelsPerUnit);
    f.enumField("fillMethod", fillMethod);
    f.field("fillOrigin", fillOrigin);
    f.field("fillAmount", fillAmount_);
    f.field("fillClockwise", fillClockwise);
    f.field("preserveAspect", preserveAspect);
}

void Image::setFillAmount(float v) {
    // Clamping would let NaN through, so every value that is not finite becomes 0; that includes
    // positive infinity, which does not become 1.
    fillAmount_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

const UiAtlas::Region& Image::region() {
    // The pointer is kept between calls, so it relies on the atlas leaving the region at the same
    // address while the name stays the same.
    if (!region_ || regionName_ != sprite) {
        regionName_ = sprite;
        region_ = sprite.empty() ? &UiAtlas::get().white() : &UiAtlas::get().sprite(sprite);
    }
    return *region_;
}

glm::vec2 Image::nativeSize() const {
    if (sprite.empty()) return {0.f, 0.f};
    // Dropping const is needed because `region()` may refresh the lookup cache; the visible
    // settings do not change.
    const UiAtlas::Region& r = const_cast<Image*>(this)->region();
    // Zero or negative counts as 1. A picture 100 pixels wide at 2 pixels per unit is 50 canvas
    // units wide.
    const float ppu = pixelsPerUnit > 0.f ? pixelsPerUnit : 1.f;
    return glm::vec2(r.size) / ppu;
}

glm::vec2 Image::preferredSize() {
    // A nine-slice asks only for the room its borders take, the smallest size at which the corners
    // are not squashed: left 10, right 10, bottom 8 and top 8 at 1 pixel per unit give 20 x 16.
    if (type == Type::Sliced) {
        const float ppu = pixelsPerUnit > 0.f ? pixelsPerUnit : 1.f;
        return glm::vec2(border.x + border.z, border.y + border.w) / ppu;
    }
    return nativeSize();
}

void Image::populate(UiQuadWriter& out) {
    const RectTransform::Rect r = rt_->rect();
    glm::vec4 xy{r.x, r.y, r.x + r.width, r.y + r.height};
    const UiAtlas::Region& reg = region();
    if (preserveAspect && type != Type::Sliced && reg.size.x > 0 && reg.size.y > 0) {
        const float aspect = float(reg.size.x) / float(reg.size.y);
        const glm::vec2 c{(xy.x + xy.z) * 0.5f, (xy.y + xy.w) * 0.5f};
        float w = r.width, h = r.height;
        // The side that is too long is cut and the result centred. A square picture in a 200 x 100
        // rectangle compares 2 with 1, so the width becomes 100 with 50 left free on each side.
        // The lower limit on `h` avoids dividing by zero.
        if (w / std::max(h, 1e-6f) > aspect)
            w = h * aspect;
        else
            h = w / aspect;
        xy = {c.x - w * 0.5f, c.y - h * 0.5f, c.x + w * 0.5f, c.y + h * 0.5f};
    }
    switch (type) {
        case Type::Sliced:
            sliced(out, reg, xy);
            break;
        case Type::Filled:
            filled(out, reg, xy);
            break;
        default:
            simple(out, reg, xy);
            break;
    }
}

void Image::simple(UiQuadWriter& out, const UiAtlas::Region& r, glm::vec4 xy) {
    out.rect(xy, r, {0.f, 0.f, 1.f, 1.f}, drawColor());
}

void Image::sliced(UiQuadWriter& out, const UiAtlas::Region& r, glm::vec4 xy) {
    // The picture's size divides the borders below, so an empty region is drawn whole instead.
    if (r.size.x <= 0 || r.size.y <= 0) return simple(out, r, xy);
    const float ppu = pixelsPerUnit > 0.f ? pixelsPerUnit : 1.f;
    // Borders in canvas units, shrunk together when the rectangle is smaller than they are.
    float l = border.x / ppu, b = border.y / ppu, rr = border.z / ppu, t = border.w / ppu;
    const float w = xy.z - xy.x, h = xy.w - xy.y;
    // Left 30 and right 10 in a width of 20 give k = 0.5, so they become 15 and 5 and the middle
    // column has no width. Without this the columns would overlap.
    if (l + rr > w && l + rr > 0.f) {
        const float k = w / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > h && b + t > 0.f) {
        const float k = h / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {xy.x, xy.x + l, xy.z - rr, xy.z};
    const float ys[4] = {xy.w, xy.w - t, xy.y + b, xy.y};  // top to bottom
    // These use the borders in picture pixels, not the shrunk ones, so a squeezed corner still
    // shows its whole part of the picture.
    const float us[4] = {0.f, border.x / float(r.size.x), 1.f - border.z / float(r.size.x), 1.f};
    const float vs[4] = {0.f, border.w / float(r.size.y), 1.f - border.y / float(r.size.y), 1.f};
    const glm::vec4 c = drawColor();
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // `ys` runs downwards, so the lower edge of row j is `ys[j + 1]`, while its top edge
            // pairs with `vs[j]`.
            out.rect({xs[i], ys[j + 1], xs[i + 1], ys[j]}, r, {us[i], vs[j], us[i + 1], vs[j + 1]},
                     c);
        }
    }
}

void Image::filled(UiQuadWriter& out, const UiAtlas::Region& r, glm::vec4 xy) {
    const float a = fillAmount_;
    if (a <= 0.f) return;
    const glm::vec4 c = drawColor();
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            // The picture is cut by the same fraction as the rectangle, so it is uncovered and not
            // squeezed: 0.25 of a width of 200 from the left draws 50 units with u from 0 to 0.25.
            const float w = (xy.z - xy.x) * a;
            // Content that runs right to left fills from the other end.
            if ((fillOrigin == 1) != (rt_ && rt_->rightToLeft()))
                out.rect({xy.z - w, xy.y, xy.z, xy.w}, r, {1.f - a, 0.f, 1.f, 1.f}, c);
            else
                out.rect({xy.x, xy.y, xy.x + w, xy.w}, r, {0.f, 0.f, a, 1.f}, c);
            break;
        }
        case FillMethod::Vertical: {
            const float h = (xy.w - xy.y) * a;
            // As v counts from the top, a fill from the top takes v from 0 to a, and one from the
            // bottom takes 1 - a to 1.
            if (fillOrigin == 1)
                out.rect({xy.x, xy.w - h, xy.z, xy.w}, r, {0.f, 0.f, 1.f, a}, c);
            else
                out.rect({xy.x, xy.y, xy.z, xy.y + h}, r, {0.f, 1.f - a, 1.f, 1.f}, c);
            break;
        }
        default:
            radial(out, r, xy, a);
            break;
    }
}

void Image::radial(UiQuadWriter& out, const UiAtlas::Region& r, glm::vec4 xy, float amount) {
    if (amount >= 1.f) return simple(out, r, xy);
    const float w = xy.z - xy.x, h = xy.w - xy.y;
    // The texture coordinates below divide by both sides.
    if (w <= 0.f || h <= 0.f) return;
    static constexpr float kOrigin[4] = {-kPi / 2, 0.f, kPi / 2, kPi};  // bottom, right, top, left
    const float start = kOrigin[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counter-clockwise with y up, so clockwise runs backwards.
    const float dir = fillClockwise ? -1.f : 1.f;
    const float sweep = amount * 2.f * kPi;
    // Break the sweep at the corners so that every piece has a straight outer edge.
    float cuts[8];
    int n = 0;
    cuts[n++] = 0.f;
    const float cornerAngles[4] = {std::atan2(h, w), std::atan2(h, -w), std::atan2(-h, -w),
                                   std::atan2(-h, w)};
    float sorted[4];
    int m = 0;
    for (float ca : cornerAngles) {
        // Turns a corner's angle into its distance from the start along the fill direction,
        // brought into 0 to one full turn. In a square filled clockwise from the bottom by 0.5,
        // the corners inside the half turn lie at 45 and 135 degrees, so the cuts are 0, 45, 135
        // and 180 and three pieces are drawn.
        float d = (ca - start) * dir;
        while (d < 0.f) d += 2.f * kPi;
        while (d >= 2.f * kPi) d -= 2.f * kPi;
        if (d > 0.f && d < sweep) sorted[m++] = d;
    }
    for (int i = 1; i < m; ++i) {  // at most four: insertion sort
        for (int j = i; j > 0 && sorted[j] < sorted[j - 1]; --j)
            std::swap(sorted[j], sorted[j - 1]);
    }
    for (int i = 0; i < m; ++i) cuts[n++] = sorted[i];
    cuts[n++] = sweep;
    const glm::vec2 c{(xy.x + xy.z) * 0.5f, (xy.y + xy.w) * 0.5f};
    const glm::vec4 col = drawColor();
    auto uvOf = [&](glm::vec2 p) {
        // `quad` is given final texture coordinates, so the fraction is mapped into the region's
        // part of the atlas here.
        const float s = (p.x - xy.x) / w, t = 1.f - (p.y - xy.y) / h;
        return glm::vec2{r.uv.x + (r.uv.z - r.uv.x) * s, r.uv.y + (r.uv.w - r.uv.y) * t};
    };
    for (int i = 0; i + 1 < n; ++i) {
        const glm::vec2 p0 = edgePoint(xy, start + dir * cuts[i]);
        const glm::vec2 p1 = edgePoint(xy, start + dir * cuts[i + 1]);
        // Repeating the last point folds the quad into a triangle from the centre to the outer
        // edge.
        const glm::vec2 pos[4] = {c, p0, p1, p1};
        const glm::vec2 uv[4] = {uvOf(c), uvOf(p0), uvOf(p1), uvOf(p1)};
        out.quad(pos, uv, r.texture, col);
    }
}
