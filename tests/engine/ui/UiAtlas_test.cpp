// The UI atlas with the system's real fonts: pages grow as they fill, and what
// was packed keeps its pixels under its (moved) texture coordinates.
#include "engine/ui/UiAtlas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/TextShaper.h"
#include "engine/ui/UiQuadWriter.h"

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

// Once the backend has a page its pixels go; asked for again, the page is
// drawn again from its blocks' sources, the same to the byte, including what
// was packed and how far it grew while only the backend held it.
TEST(UiAtlas, APageLetGoIsMadeAgainFromWhatItsBlocksWereMadeFrom) {
    ASSERT_TRUE(FontLibrary::get().ready());
    UiAtlas& atlas = UiAtlas::get();
    atlas.clear();
    RenderAssets::instance().clear();
    ShapedText t;
    TextShaper::get().shape("Glomer 0123456789", 40, -1.f, 1.f, t);
    const auto packGlyphs = [&](int px) {
        for (const ShapedGlyph& g : t.glyphs) atlas.glyph(g.face, g.glyph, px);
    };
    for (const char* name : {"@round", "@check", "ui/icon_play"}) atlas.sprite(name);
    packGlyphs(40);
    const Texture* page = atlas.page(0);
    const std::vector<uint8_t> before = page->image().pixels;
    page->uploaded();
    ASSERT_FALSE(page->holdsPixels());
    EXPECT_EQ(page->image().pixels, before);
    EXPECT_TRUE(page->changed().empty());  // the backend's copy is current

    // Packed and grown while let go: the backend is behind, and the page made
    // again holds it all, where a page that never let go would.
    page->uploaded();
    const int side = page->width();
    for (int px : {60, 90, 120}) packGlyphs(px);
    ASSERT_GT(page->width() * page->height(), side * side);
    EXPECT_FALSE(page->holdsPixels());
    EXPECT_FALSE(page->written().empty());
    const Bitmap remade = page->image();
    EXPECT_EQ(remade.width, page->width());
    EXPECT_EQ(page->changed().w, remade.width);
    atlas.clear();
    for (const char* name : {"@round", "@check", "ui/icon_play"}) atlas.sprite(name);
    for (int px : {40, 60, 90, 120}) packGlyphs(px);
    EXPECT_EQ(atlas.page(0)->image().pixels, remade.pixels);
    atlas.clear();
    RenderAssets::instance().clear();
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

// Region::visible and Region::opaque hold for bilinear samples: a sample at
// texel coordinate s reads the texels around s - 0.5 and s + 0.5.
TEST(UiAtlas, ARegionKnowsWhereItShowsAndWhereItIsSolid) {
    UiAtlas& atlas = UiAtlas::get();
    atlas.clear();
    RenderAssets::instance().clear();
    for (const char* name : {"@round", "@circle", "@check", "@arrow", "ui/panel"}) {
        SCOPED_TRACE(name);
        const UiAtlas::Region& r = atlas.sprite(name);
        ASSERT_TRUE(r.valid());
        const std::vector<uint8_t> px = pixelsOf(r);
        const float w = float(r.size.x), h = float(r.size.y);
        const glm::vec4 v{r.visible.x * w, r.visible.y * h, r.visible.z * w, r.visible.w * h};
        const glm::vec4 o{r.opaque.x * w, r.opaque.y * h, r.opaque.z * w, r.opaque.w * h};
        int outside = 0, solid = 0;
        for (int y = 0; y < r.size.y; ++y) {
            for (int x = 0; x < r.size.x; ++x) {
                const uint8_t a = px[(size_t(y) * size_t(r.size.x) + size_t(x)) * 4 + 3];
                // Any alpha: a sample outside `visible` (and inside the
                // region: parts never reach past it) never reaches it.
                if (a > 0) {
                    EXPECT_LE(v.x, std::max(0.f, x - 0.5f));
                    EXPECT_LE(v.y, std::max(0.f, y - 0.5f));
                    EXPECT_GE(v.z, std::min(w, x + 1.5f));
                    EXPECT_GE(v.w, std::min(h, y + 1.5f));
                } else {
                    ++outside;
                }
                // Reached by a sample inside `opaque`: solid.
                if (x + 1 > o.x - 0.5f && x < o.z + 0.5f && y + 1 > o.y - 0.5f && y < o.w + 0.5f) {
                    EXPECT_EQ(a, 255) << x << ", " << y;
                    ++solid;
                }
            }
        }
        if (std::string(name) == "@check") {
            // A thin stroke with empty margins: much of it is cut away.
            EXPECT_LT((v.z - v.x) * (v.w - v.y), 0.8f * w * h);
        } else if (std::string(name) != "@arrow") {
            // Shapes with a solid middle.
            EXPECT_GT(solid, int(0.3f * w * h));
        }
    }
    atlas.clear();
    RenderAssets::instance().clear();
}

TEST(UiAtlas, RectsAreCutToWhereTheyShowAndSolidOnesDrawnOpaque) {
    UiAtlas& atlas = UiAtlas::get();
    atlas.clear();
    const UiAtlas::Region check = atlas.sprite("@check");
    const UiAtlas::Region round = atlas.sprite("@round");
    DrawList list;
    UiQuadWriter out(&list, glm::mat4(1.f), {0.f, 0.f, -1.f, -1.f}, 1.f, 1.f);
    const glm::vec4 white{1.f};
    // The whole check mark on 0..64: cut to its visible part, picture and
    // place alike (the overlay's first corner is the top-left one).
    out.rect({0.f, 0.f, 64.f, 64.f}, check, {0.f, 0.f, 1.f, 1.f}, white);
    ASSERT_EQ(list.overlay().size(), 1u);
    const OverlayQuad& q = list.overlay()[0];
    const glm::vec4 v = check.visible;
    EXPECT_NEAR(q.corners[0].x, v.x * 64.f, 1e-3f);
    EXPECT_NEAR(q.corners[0].y, 64.f - v.y * 64.f, 1e-3f);
    EXPECT_NEAR(q.corners[2].x, v.z * 64.f, 1e-3f);
    EXPECT_NEAR(q.corners[2].y, 64.f - v.w * 64.f, 1e-3f);
    EXPECT_NEAR(q.uvs[0].x, check.uv.x + (check.uv.z - check.uv.x) * v.x, 1e-6f);
    EXPECT_NEAR(q.uvs[0].y, check.uv.y + (check.uv.w - check.uv.y) * v.y, 1e-6f);
    EXPECT_FALSE(q.opaque);
    // A part wholly in its empty margin draws nothing.
    out.rect({0.f, 0.f, 4.f, 64.f}, check, {0.f, 0.f, v.x, 1.f}, white);
    EXPECT_EQ(list.overlay().size(), 1u);
    // The middle of a rounded panel is solid: opaque with an opaque colour only.
    const glm::vec4 middle{0.45f, 0.45f, 0.55f, 0.55f};
    out.rect({0.f, 0.f, 100.f, 100.f}, round, middle, white);
    out.rect({0.f, 0.f, 100.f, 100.f}, round, middle, {1.f, 1.f, 1.f, 0.99f});
    out.rect({0.f, 0.f, 100.f, 100.f}, round, {0.f, 0.45f, 0.1f, 0.55f}, white);  // its edge
    UiQuadWriter faded(&list, glm::mat4(1.f), {0.f, 0.f, -1.f, -1.f}, 0.5f, 1.f);
    faded.rect({0.f, 0.f, 100.f, 100.f}, round, middle, white);
    out.rect({0.f, 0.f, 100.f, 100.f}, atlas.white(), {0.f, 0.f, 1.f, 1.f}, white);
    ASSERT_EQ(list.overlay().size(), 6u);
    EXPECT_TRUE(list.overlay()[1].opaque);
    EXPECT_FALSE(list.overlay()[2].opaque);
    EXPECT_FALSE(list.overlay()[3].opaque);
    EXPECT_FALSE(list.overlay()[4].opaque);
    EXPECT_TRUE(list.overlay()[5].opaque);
    atlas.clear();
}
