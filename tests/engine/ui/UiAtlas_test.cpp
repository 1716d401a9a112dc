// The UI atlas with the system's real fonts: pages grow as they fill, and what
// was packed keeps its pixels under its (moved) texture coordinates.
#include "engine/ui/UiAtlas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/RenderAssets.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextShaper.h"

namespace {

// The pixels a region covers on its page.
std::vector<uint8_t> pixelsOf(const UiAtlas::Region& r) {
    const Bitmap& page = r.texture->image();
    const int x0 = int(std::lround(r.uv.x * float(page.width)));
    const int y0 = int(std::lround((1.f - r.uv.y) * float(page.height)));
    std::vector<uint8_t> out;
    for (int y = y0; y < y0 + r.size.y; ++y) {
        const auto row = page.pixels.begin() + (ptrdiff_t(y) * page.width + x0) * 4;
        out.insert(out.end(), row, row + ptrdiff_t(r.size.x) * 4);
    }
    return out;
}

struct Packed {
    const UiAtlas::Glyph* glyph;
    std::vector<uint8_t> pixels;
};

}  // namespace

TEST(UiAtlas, APageStartsSmallAndGrowsWithoutLosingWhatItHolds) {
    ASSERT_TRUE(FontLibrary::get().ready());
    UiAtlas& atlas = UiAtlas::get();
    atlas.clear();
    const UiAtlas::Region& white = atlas.white();
    const Texture* page = white.texture;
    ASSERT_TRUE(page);
    EXPECT_EQ(page->image().width, UiAtlas::kFirstPageSize);
    EXPECT_FALSE(page->mipmaps);
    const std::vector<uint8_t> whitePixels = pixelsOf(atlas.sprite("@white"));

    // Big glyphs until the page has doubled twice.
    std::vector<Packed> packed;
    ShapedText t;
    TextShaper::get().shape("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 90,
                            -1.f, 1.f, t);
    for (int px : {90, 120, 150}) {
        for (const ShapedGlyph& g : t.glyphs) {
            const UiAtlas::Glyph& got = atlas.glyph(g.face, g.glyph, px);
            if (got.region.valid()) packed.push_back({&got, pixelsOf(got.region)});
        }
    }
    // Grown to sixteen times its first size or more: the width by doubling,
    // the height after it, never past the width.
    const int w = page->image().width, h = page->image().height;
    ASSERT_GE(w * h, 16 * UiAtlas::kFirstPageSize * UiAtlas::kFirstPageSize);
    EXPECT_EQ(w & (w - 1), 0) << w;
    EXPECT_TRUE(h <= w && w <= 2 * h) << w << " x " << h;
    EXPECT_EQ(atlas.pageCount(), 1u);
    for (const Packed& p : packed) {
        EXPECT_EQ(p.glyph->region.texture, page);
        EXPECT_EQ(pixelsOf(p.glyph->region), p.pixels);
    }
    EXPECT_EQ(pixelsOf(atlas.sprite("@white")), whitePixels);
    // The white texel plain quads use is still inside the white block.
    const UiAtlas::Region& block = atlas.sprite("@white");
    EXPECT_GT(white.uv.x, block.uv.x);
    EXPECT_LT(white.uv.x, block.uv.z);
    EXPECT_LT(white.uv.y, block.uv.y);
    EXPECT_GT(white.uv.y, block.uv.w);

    // One more glyph on a page that does not grow changes only its own block.
    page->uploaded();
    const int side = page->image().width;
    const UiAtlas::Glyph& extra = atlas.glyph(t.glyphs[0].face, t.glyphs[0].glyph, 40);
    if (page->image().width == side) {
        const Texture::Block& c = page->changed();
        EXPECT_EQ(c.w, extra.region.size.x);
        EXPECT_EQ(c.h, extra.region.size.y);
    }
    atlas.clear();
}

TEST(UiAtlas, PicturesGoIntoThePageWithoutATextureOfTheirOwnUnlessTheyAreBig) {
    UiAtlas& atlas = UiAtlas::get();
    atlas.clear();
    RenderAssets::instance().clear();
    const UiAtlas::Region& panel = atlas.sprite("ui/panel");
    ASSERT_TRUE(panel.valid());
    EXPECT_EQ(panel.texture, atlas.page(0));
    EXPECT_EQ(panel.size, glm::ivec2(200, 200));
    EXPECT_FALSE(RenderAssets::instance().loaded("ui/panel"));
    // Longer than kOwnTextureSide: drawn from its own texture.
    const UiAtlas::Region& logo = atlas.sprite("ui/logo");
    ASSERT_TRUE(logo.valid());
    EXPECT_NE(logo.texture, atlas.page(0));
    EXPECT_EQ(logo.texture, RenderAssets::instance().loaded("ui/logo").get());
    atlas.clear();
    RenderAssets::instance().clear();
}
