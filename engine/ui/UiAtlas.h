#pragma once
// The one texture set all UI draws from: glyphs rasterised at their real pixel
// size, the UI's pictures and a white texel for plain quads, packed together
// on pages of up to 2048 x 2048 so that a screen of controls and text costs one
// draw call per page and clip rectangle. A page starts at 256 x 256 and grows
// as it fills (a full page holds 16 MB here and as much in the driver, most of
// it empty for a few screens): its width doubles, then its height follows an
// eighth of the width at a time; a full-sized page that fills up opens the
// next page. Blocks go on shelves of about their height. Once the backend
// has a page, the page's pixels live in the driver alone: new blocks and
// growth go straight to it, and a page asked for again (a new backend after
// a lost context) is drawn again from what each block was made from.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

class UiAtlas {
public:
    static constexpr int kPageSize = 2048;      // the largest page's sides
    static constexpr int kFirstPageSize = 256;  // a new page's sides
    // Pictures with a side longer than this keep a texture of their own: a
    // stretched background or a logo would take a shelf of its height across
    // the page, where icons and glyphs then fill a row at a time.
    static constexpr int kOwnTextureSide = 256;

    // A packed rectangle: its page texture, its texture coordinates (u0, v0 at
    // the top-left corner, u1, v1 at the bottom-right; v as the overlay reads it)
    // and its size in pixels.
    // `visible` and `opaque` are parts of the region (u0, v0, u1, v1, 0..1 from
    // its top-left corner, as UiQuadWriter::rect takes them): outside `visible`
    // every sample is fully transparent, inside `opaque` fully opaque, filtering
    // included (both keep a texel's margin). A part wholly inside `opaque` may be
    // drawn without blending, and what lies outside `visible` need not be drawn.
    struct Region {
        const Texture* texture = nullptr;
        glm::vec4 uv{0.f};
        glm::ivec2 size{0, 0};
        glm::vec4 visible{0.f, 0.f, 1.f, 1.f};
        glm::vec4 opaque{0.f};  // empty when no part is
        bool valid() const { return texture != nullptr; }
    };
    // A glyph: its region and where its bitmap sits from the pen position
    // (pixels, x right, y up to the bitmap's top row).
    struct Glyph {
        Region region;
        glm::ivec2 bearing{0, 0};
    };

    static UiAtlas& get();

    // The white texel plain quads are drawn with.
    const Region& white();
    // A picture by asset name ("ui/panel" -> assets/ui/panel.png), or a built-in
    // one: "@round" (a rounded square, border 24), "@circle", "@check", "@arrow",
    // "@white". Pictures longer than kOwnTextureSide keep their own texture.
    // An unknown name gives the white texel (and one error in the log).
    const Region& sprite(const std::string& name);
    // A glyph of face `face` rendered at `pixelSize`; an empty region for
    // glyphs without pixels (spaces).
    const Glyph& glyph(int face, uint32_t glyphId, int pixelSize);

    size_t pageCount() const { return pages_.size(); }
    // Changes whenever clear() forgets the packed glyphs and pictures.
    uint32_t generation() const { return generation_; }
    size_t glyphCount() const { return glyphs_.size(); }
    const Texture* page(size_t i) const { return pages_[i].texture.get(); }
    // Forgets everything (tests).
    void clear();

private:
    UiAtlas() = default;
    struct Shelf {
        int y = 0, height = 0, x = 0;  // x: where its next block goes
    };
    // What a block was made from: a picture by name, or a glyph by its key.
    struct Source {
        std::string sprite;
        uint64_t glyph = 0;
    };
    struct Placed {
        int x = 0, y = 0, w = 0, h = 0;
        Source source;
    };
    struct Page {
        std::shared_ptr<Texture> texture;
        int width = 0, height = 0;
        int nextShelfY = 0;
        std::vector<Shelf> shelves;
        std::vector<Placed> placed;
    };
    // Copies a w x h RGBA block in; nothing when it does not fit on a page.
    Region pack(int w, int h, const uint8_t* rgba, int stride, Source source);
    // The pixels of page `index` drawn again from its blocks' sources (a blank
    // 1 x 1 picture for a page forgotten since: `generation` is not current).
    Bitmap remakePage(size_t index, uint32_t generation);
    // A picture's pixels (a built-in one or from its file), empty when it has none.
    static Bitmap spritePixels(const std::string& name);
    // A glyph rasterised into scratch_ as RGBA; false when it has no pixels.
    bool rasterise(uint64_t key, int& w, int& h, glm::ivec2* bearing);
    // The shelf of `page` a bw x bh block goes on (opened if need be); null when full.
    static Shelf* place(Page& page, int bw, int bh);
    Page& newPage();
    // Doubles the width of a square page, or makes a wider one taller by an
    // eighth of its width (up to square); the packed blocks keep their pixels
    // and their regions' coordinates follow.
    void grow(Page& page);

    std::vector<Page> pages_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<std::string, Region> sprites_;
    std::vector<std::shared_ptr<Texture>> ownTextures_;  // big pictures
    std::vector<uint8_t> scratch_;
    Region white_;
    uint32_t generation_ = 1;
};
