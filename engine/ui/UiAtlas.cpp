#include "engine/ui/UiAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/FontLibrary.h"

namespace {

constexpr int kPad = 1;  // empty pixels around every packed block (no bleeding)

// Coverage of a shape given by its signed distance (negative inside), anti-aliased over a pixel.
uint8_t cover(float dist) {
    return uint8_t(std::clamp(0.5f - dist, 0.f, 1.f) * 255.f + 0.5f);
}

float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp((pa.x * ba.x + pa.y * ba.y) / (ba.x * ba.x + ba.y * ba.y), 0.f, 1.f);
    const glm::vec2 d = pa - ba * h;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// White pictures whose alpha is the shape: tinted by the graphic's colour.
std::vector<uint8_t> builtin(const std::string& name, int& w, int& h) {
    w = h = 0;
    std::vector<uint8_t> px;
    auto shape = [&](int size, auto dist) {
        w = h = size;
        px.assign(size_t(size * size * 4), 255);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                px[size_t((y * size + x) * 4 + 3)] = cover(dist(glm::vec2(x + 0.5f, y + 0.5f)));
            }
        }
    };
    if (name == "@white") {
        shape(4, [](glm::vec2) { return -1.f; });
    } else if (name == "@round") {
        // 64 x 64 with corners of radius 24: slice it with a border of 24.
        shape(64, [](glm::vec2 p) {
            const glm::vec2 q = glm::abs(p - glm::vec2(32.f)) - glm::vec2(32.f - 24.f);
            const glm::vec2 m = glm::max(q, glm::vec2(0.f));
            return std::sqrt(m.x * m.x + m.y * m.y) + std::min(std::max(q.x, q.y), 0.f) - 24.f;
        });
    } else if (name == "@circle") {
        shape(128, [](glm::vec2 p) {
            const glm::vec2 d = p - glm::vec2(64.f);
            return std::sqrt(d.x * d.x + d.y * d.y) - 63.f;
        });
    } else if (name == "@check") {
        shape(64, [](glm::vec2 p) {
            const float d = std::min(segmentDistance(p, {12.f, 34.f}, {26.f, 48.f}),
                                     segmentDistance(p, {26.f, 48.f}, {53.f, 16.f}));
            return d - 5.f;
        });
    } else if (name == "@arrow") {
        // A triangle pointing down.
        shape(64, [](glm::vec2 p) {
            const float inside =
                std::max({18.f - p.y, (p.y - 46.f), std::abs(p.x - 32.f) - (46.f - p.y) * 0.9f});
            return inside;
        });
    }
    return px;
}

// Where a w x h picture shows and where it is solid, as Region::visible and
// Region::opaque. A bilinear sample at texel coordinate s reads the texels
// around s - 0.5 and s + 0.5, so a sample more than half a texel outside the
// texels with any alpha reads none of them, and one at least half a texel
// inside a rectangle of solid texels reads only those; a whole texel of margin
// keeps the rounding of the rasteriser's coordinates on the safe side.
void coverage(int w, int h, const uint8_t* rgba, int stride, glm::vec4& visible,
              glm::vec4& opaque) {
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    // The largest rectangle of solid texels: per row, the height of the solid
    // column ending there, and the largest rectangle under that skyline.
    std::vector<int> run(size_t(w) + 1, 0), stack;
    stack.reserve(size_t(w) + 1);
    long best = 0;
    glm::ivec4 solid{0, 0, 0, 0};  // x0, y0, x1, y1 in texels
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = rgba + ptrdiff_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            const uint8_t a = row[x * 4 + 3];
            if (a > 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y + 1);
            }
            run[size_t(x)] = a == 255 ? run[size_t(x)] + 1 : 0;
        }
        stack.clear();
        for (int x = 0; x <= w; ++x) {
            const int height = x < w ? run[size_t(x)] : 0;
            while (!stack.empty() && run[size_t(stack.back())] >= height) {
                const int top = run[size_t(stack.back())];
                stack.pop_back();
                const int left = stack.empty() ? 0 : stack.back() + 1;
                if (long(top) * (x - left) > best) {
                    best = long(top) * (x - left);
                    solid = {left, y + 1 - top, x, y + 1};
                }
            }
            stack.push_back(x);
        }
    }
    const float fw = float(w), fh = float(h);
    if (x1 <= x0) {
        visible = glm::vec4(0.f);
    } else {
        visible = {std::max(0.f, float(x0 - 1) / fw), std::max(0.f, float(y0 - 1) / fh),
                   std::min(1.f, float(x1 + 1) / fw), std::min(1.f, float(y1 + 1) / fh)};
    }
    opaque = glm::vec4(0.f);
    if (solid.z - solid.x > 2 && solid.w - solid.y > 2) {
        opaque = {float(solid.x + 1) / fw, float(solid.y + 1) / fh, float(solid.z - 1) / fw,
                  float(solid.w - 1) / fh};
    }
}

}  // namespace

UiAtlas& UiAtlas::get() {
    static UiAtlas atlas;
    return atlas;
}

void UiAtlas::clear() {
    pages_.clear();
    glyphs_.clear();
    sprites_.clear();
    ownTextures_.clear();
    white_ = {};
    ++generation_;
}

namespace {

// A page of w x h: white everywhere with no coverage, so that filtering at
// glyph edges never darkens them.
Bitmap blankPage(int w, int h) {
    Bitmap img;
    img.width = w;
    img.height = h;
    img.pixels.assign(size_t(w) * size_t(h) * 4, 0);
    for (size_t i = 0; i < img.pixels.size(); i += 4)
        img.pixels[i] = img.pixels[i + 1] = img.pixels[i + 2] = 255;
    return img;
}

// A new shelf's height: the block's, rounded up so that glyphs of one size
// (whose heights differ by a few pixels) share shelves.
int shelfHeight(int bh) {
    return std::min((bh + 7) / 8 * 8, UiAtlas::kPageSize);
}

}  // namespace

UiAtlas::Page& UiAtlas::newPage() {
    Page p;
    p.width = p.height = kFirstPageSize;
    p.texture = Texture::fromImage(blankPage(p.width, p.height),
                                   "ui-atlas-" + std::to_string(pages_.size()));
    p.texture->clamp = true;
    // Drawn at about its own size: no smaller levels.
    p.texture->mipmaps = false;
    p.texture->setRemake([this, index = pages_.size(), generation = generation_] {
        return remakePage(index, generation);
    });
    pages_.push_back(std::move(p));
    return pages_.back();
}

void UiAtlas::grow(Page& page) {
    // The width doubles while the page is square; the height then grows an
    // eighth of the width at a time up to it, so that a page holds about what
    // it needs (a full-width page's last doubling would leave much of it empty).
    const bool wider = page.width <= page.height;
    const int w = wider ? page.width * 2 : page.width;
    const int h = wider ? page.height : std::min(page.width, page.height + page.width / 8);
    page.texture->extend(w, h, {255, 255, 255, 0});
    // u = x / width and v = 1 - y / height: the blocks keep their pixels, and
    // their coordinates are worked out again from them (to the half pixel, where
    // the white texel sits in the middle of its block).
    const Texture* tex = page.texture.get();
    const auto moved = [](float t, int from, int to) {
        return float(std::lround(double(t) * from * 2.0)) / (2.f * float(to));
    };
    const int fromW = page.width, fromH = page.height;
    const auto follow = [&](Region& r) {
        if (r.texture != tex) return;
        r.uv.x = moved(r.uv.x, fromW, w);
        r.uv.z = moved(r.uv.z, fromW, w);
        r.uv.y = 1.f - moved(1.f - r.uv.y, fromH, h);
        r.uv.w = 1.f - moved(1.f - r.uv.w, fromH, h);
    };
    for (auto& [key, g] : glyphs_) follow(g.region);
    for (auto& [name, r] : sprites_) follow(r);
    follow(white_);
    page.width = w;
    page.height = h;
}

UiAtlas::Shelf* UiAtlas::place(Page& page, int bw, int bh) {
    // The lowest shelf with room that wastes at most about a quarter of its height.
    Shelf* best = nullptr;
    Shelf* roomy = nullptr;
    for (Shelf& s : page.shelves) {
        if (s.height < bh || s.x + bw > page.width) continue;
        if (!roomy || s.height < roomy->height) roomy = &s;
        if (s.height <= shelfHeight(bh + bh / 4) && (!best || s.height < best->height)) best = &s;
    }
    if (best) return best;
    const int h = shelfHeight(bh);
    if (bw <= page.width && page.nextShelfY + h <= page.height) {
        page.shelves.push_back({page.nextShelfY, h, 0});
        page.nextShelfY += h;
        return &page.shelves.back();
    }
    return roomy;
}

UiAtlas::Region UiAtlas::pack(int w, int h, const uint8_t* rgba, int stride, Source source) {
    const int bw = w + 2 * kPad, bh = h + 2 * kPad;
    if (bw > kPageSize || bh > kPageSize) return {};
    if (pages_.empty()) newPage();
    Page* page = &pages_.back();
    Shelf* shelf = nullptr;
    while (!(shelf = place(*page, bw, bh))) {
        if (page->width < kPageSize || page->height < kPageSize) {
            grow(*page);
        } else {
            Log::info("ui: atlas page {} is full; opening another", pages_.size() - 1);
            page = &newPage();
        }
    }
    const int x0 = shelf->x + kPad, y0 = shelf->y + kPad;
    shelf->x += bw;
    if (w > 0 && h > 0) {
        page->texture->writeBlock(x0, y0, w, h, rgba, size_t(stride));
        page->placed.push_back({x0, y0, w, h, std::move(source)});
    }
    Region r;
    r.texture = page->texture.get();
    const float sx = 1.f / float(page->width), sy = 1.f / float(page->height);
    r.uv = {float(x0) * sx, 1.f - float(y0) * sy, float(x0 + w) * sx, 1.f - float(y0 + h) * sy};
    r.size = {w, h};
    if (w > 0 && h > 0) coverage(w, h, rgba, stride, r.visible, r.opaque);
    return r;
}

const UiAtlas::Region& UiAtlas::white() {
    if (!white_.valid()) {
        const Region& r = sprite("@white");
        // Sample the middle of the block so filtering never reaches its edge.
        white_ = r;
        const float cx = (r.uv.x + r.uv.z) * 0.5f, cy = (r.uv.y + r.uv.w) * 0.5f;
        white_.uv = {cx, cy, cx, cy};
        white_.visible = {0.f, 0.f, 1.f, 1.f};
        white_.opaque = r.opaque.z > r.opaque.x ? glm::vec4(0.f, 0.f, 1.f, 1.f) : glm::vec4(0.f);
    }
    return white_;
}

const UiAtlas::Region& UiAtlas::sprite(const std::string& name) {
    auto it = sprites_.find(name);
    if (it != sprites_.end()) return it->second;
    Region r;
    if (!name.empty() && name[0] == '@') {
        int w = 0, h = 0;
        const std::vector<uint8_t> px = builtin(name, w, h);
        if (!px.empty()) r = pack(w, h, px.data(), w * 4, {name, 0});
    } else if (!name.empty()) {
        // A picture that goes into a page is read here and not kept as a
        // texture of its own: neither its pixels nor a copy in the driver stay.
        std::shared_ptr<Texture> tex = RenderAssets::instance().loaded(name);
        Bitmap file;
        if (!tex) file = spritePixels(name);
        const Bitmap& img = tex ? tex->image() : file;
        if (img.empty()) {
            // not found or unreadable: drawn plain, below
        } else if (img.width <= kOwnTextureSide && img.height <= kOwnTextureSide) {
            r = pack(img.width, img.height, img.pixels.data(), img.width * 4, {name, 0});
        } else if ((tex = tex ? tex : RenderAssets::instance().texture(name))) {
            tex->clamp = true;
            ownTextures_.push_back(tex);
            r.texture = tex.get();
            r.uv = {0.f, 1.f, 1.f, 0.f};
            r.size = {img.width, img.height};
            coverage(img.width, img.height, img.pixels.data(), img.width * 4, r.visible, r.opaque);
        }
    }
    if (!r.valid()) {
        if (name != "@white") {
            Log::error("ui: no picture \"{}\"; drawn plain", name);
            r = white();
        }
    }
    return sprites_.emplace(name, r).first->second;
}

namespace {

uint64_t glyphKey(int face, uint32_t glyphId, int pixelSize) {
    return (uint64_t(uint32_t(face) & 0xff) << 56) |
           (uint64_t(uint32_t(pixelSize) & 0xffff) << 40) | uint64_t(glyphId);
}

}  // namespace

bool UiAtlas::rasterise(uint64_t key, int& w, int& h, glm::ivec2* bearing) {
    const int face = int(key >> 56), pixelSize = int((key >> 40) & 0xffff);
    const auto glyphId = uint32_t(key & 0xffffffffULL);
    FT_Face f = FontLibrary::get().face(face);
    if (!f || FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixelSize)) != 0 ||
        FT_Load_Glyph(f, glyphId, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return false;
    const FT_Bitmap& bm = f->glyph->bitmap;
    w = int(bm.width);
    h = int(bm.rows);
    if (w <= 0 || h <= 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
    scratch_.assign(size_t(w) * size_t(h) * 4, 255);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < w; ++x) scratch_[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = row[x];
    }
    if (bearing) *bearing = {f->glyph->bitmap_left, f->glyph->bitmap_top};
    return true;
}

const UiAtlas::Glyph& UiAtlas::glyph(int face, uint32_t glyphId, int pixelSize) {
    const uint64_t key = glyphKey(face, glyphId, pixelSize);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    int w = 0, h = 0;
    glm::ivec2 bearing{0, 0};
    if (rasterise(key, w, h, &bearing)) {
        g.region = pack(w, h, scratch_.data(), w * 4, {{}, key});
        g.bearing = bearing;
    }
    return glyphs_.emplace(key, g).first->second;
}

Bitmap UiAtlas::spritePixels(const std::string& name) {
    Bitmap img;
    if (!name.empty() && name[0] == '@') {
        img.pixels = builtin(name, img.width, img.height);
    } else if (std::shared_ptr<Texture> tex = RenderAssets::instance().loaded(name);
               tex && tex->holdsPixels()) {
        img = tex->image();
    } else if (auto path = Assets::resolve(name, {".png", ".jpg"})) {
        img = Bitmap::load(path->string());
    }
    return img;
}

Bitmap UiAtlas::remakePage(size_t index, uint32_t generation) {
    if (generation != generation_ || index >= pages_.size()) return blankPage(1, 1);
    const Page& page = pages_[index];
    Bitmap img = blankPage(page.width, page.height);
    int lost = 0;
    for (const Placed& p : page.placed) {
        const uint8_t* from = nullptr;
        Bitmap picture;
        int w = 0, h = 0;
        if (p.source.sprite.empty()) {
            if (rasterise(p.source.glyph, w, h, nullptr)) from = scratch_.data();
        } else {
            picture = spritePixels(p.source.sprite);
            w = picture.width;
            h = picture.height;
            from = picture.pixels.empty() ? nullptr : picture.pixels.data();
        }
        // A source that no longer gives the same block (a picture changed on
        // disk) leaves its block empty rather than spill over its neighbours.
        if (!from || w != p.w || h != p.h) {
            ++lost;
            continue;
        }
        for (int y = 0; y < h; ++y) {
            std::memcpy(&img.pixels[(size_t(p.y + y) * size_t(page.width) + size_t(p.x)) * 4],
                        from + size_t(y) * size_t(w) * 4, size_t(w) * 4);
        }
    }
    if (lost > 0) Log::error("ui: {} blocks of atlas page {} could not be made again", lost, index);
    return img;
}
