// Text layout with the real fonts of the system: shaping, direction, wrapping.
#include "engine/ui/TextShaper.h"

#include <fribidi.h>
#include <gtest/gtest.h>
#include <raqm.h>

#include "engine/ui/FontLibrary.h"

namespace {

ShapedText shape(const std::string& s, float maxWidth = -1.f, int px = 32) {
    ShapedText out;
    TextShaper::get().shape(s, px, maxWidth, 1.f, out);
    return out;
}

std::vector<uint32_t> clusters(const ShapedText& t, const ShapedLine& line) {
    std::vector<uint32_t> c;
    for (uint32_t i = line.first; i < line.first + line.count; ++i)
        c.push_back(t.glyphs[i].cluster);
    return c;
}

}  // namespace

TEST(TextShaper, FontsOfEveryScriptAreInstalled) {
    ASSERT_TRUE(FontLibrary::get().ready());
    // One line in each of the game's scripts comes out with no missing glyph (id 0).
    for (const char* s : {"English", "中文", "中文(繁體)", "日本語", "한국어", "русский язык",
                          "أرابيا", "Nederland", "Pilipinas", "Việt Nam", "हिन्दी"}) {
        const ShapedText t = shape(s);
        ASSERT_EQ(t.lines.size(), 1u) << s;
        for (const ShapedGlyph& g : t.glyphs) EXPECT_NE(g.glyph, 0u) << s;
    }
}

TEST(TextShaper, ArabicRunsRightToLeftWithJoinedForms) {
    const std::string word = "مرحبا";  // five letters
    const ShapedText t = shape(word);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_TRUE(t.lines[0].rtl);
    // Visual order is the reverse of the logical order.
    const std::vector<uint32_t> c = clusters(t, t.lines[0]);
    ASSERT_EQ(c.size(), 5u);
    for (size_t i = 1; i < c.size(); ++i) EXPECT_LT(c[i], c[i - 1]);
    // The joined letters are other glyphs than the same letters standing alone.
    const std::u32string cps = TextShaper::decodeUtf8(word);
    int differ = 0;
    for (uint32_t i = 0; i < t.glyphs.size(); ++i) {
        const ShapedGlyph& g = t.glyphs[i];
        std::string alone;
        const char32_t cp = cps[g.cluster];
        alone += char(0xC0 | (cp >> 6));
        alone += char(0x80 | (cp & 0x3F));
        const ShapedText iso = shape(alone);
        ASSERT_EQ(iso.glyphs.size(), 1u);
        if (iso.glyphs[0].glyph != g.glyph) ++differ;
    }
    EXPECT_GE(differ, 3);  // medial and final forms; the last letter may not join
}

TEST(TextShaper, DevanagariConjunctHasFewerGlyphsThanCodePoints) {
    const std::string ksha = "क्ष";  // KA, VIRAMA, SSA
    ASSERT_EQ(TextShaper::decodeUtf8(ksha).size(), 3u);
    const ShapedText t = shape(ksha);
    EXPECT_LT(t.glyphs.size(), 3u);
    EXPECT_LT(shape("हिन्दी").glyphs.size(), TextShaper::decodeUtf8("हिन्दी").size());
}

TEST(TextShaper, DigitsInAnArabicLineStayLeftToRight) {
    const std::string line = "العدد 123 هنا";
    const std::u32string cps = TextShaper::decodeUtf8(line);
    const ShapedText t = shape(line);
    ASSERT_EQ(t.lines.size(), 1u);
    EXPECT_TRUE(t.lines[0].rtl);
    std::vector<uint32_t> digitClusters;
    std::vector<float> digitX;
    for (const ShapedGlyph& g : t.glyphs) {
        if (cps[g.cluster] >= U'0' && cps[g.cluster] <= U'9') {
            digitClusters.push_back(g.cluster);
            digitX.push_back(g.x);
        }
    }
    ASSERT_EQ(digitClusters.size(), 3u);
    // Left to right on screen: "1" first, at the smallest x.
    EXPECT_LT(digitClusters[0], digitClusters[1]);
    EXPECT_LT(digitClusters[1], digitClusters[2]);
    EXPECT_LT(digitX[0], digitX[1]);
    // The Arabic words around them are on the right of the digits (the first word) and left.
    EXPECT_GT(t.glyphs.front().cluster, digitClusters[2]);
}

TEST(TextShaper, LongLinesWrapInsideTheWidth) {
    struct Case {
        const char* text;
        float width;
    };
    const Case cases[] = {
        {"The quick brown fox jumps over the lazy dog and keeps on running far away", 300.f},
        {"这是一个很长的句子，它必须在矩形里面换行才能显示完整的内容。", 250.f},
        {"هذه جملة طويلة جدا يجب أن تلتف داخل المستطيل الصغير", 250.f},
        {"यह एक बहुत लंबा वाक्य है जो आयत के अंदर लपेटा जाना चाहिए", 250.f},
    };
    for (const Case& c : cases) {
        const ShapedText t = shape(c.text, c.width);
        EXPECT_GE(t.lines.size(), 2u) << c.text;
        for (const ShapedLine& l : t.lines) EXPECT_LE(l.width, c.width + 0.5f) << c.text;
        EXPECT_GT(t.naturalWidth, c.width);
        EXPECT_GT(t.height(), t.lineHeight);
        // Each line comes out as the same words shaped on their own would.
        const std::u32string cps = TextShaper::decodeUtf8(c.text);
        for (const ShapedLine& l : t.lines) {
            uint32_t lo = UINT32_MAX, hi = 0;
            for (uint32_t i = l.first; i < l.first + l.count; ++i) {
                lo = std::min(lo, t.glyphs[i].cluster);
                hi = std::max(hi, t.glyphs[i].cluster);
            }
            // The line ends where the next cluster starts (a cluster may hold several code
            // points), without its trailing spaces.
            size_t end = cps.size();
            for (const ShapedGlyph& g : t.glyphs)
                if (g.cluster > hi) end = std::min<size_t>(end, g.cluster);
            while (end > lo && cps[end - 1] == U' ') --end;
            std::u32string part = cps.substr(lo, end - lo);
            std::string utf8;
            for (char32_t cp : part) {
                if (cp < 0x80) {
                    utf8 += char(cp);
                } else if (cp < 0x800) {
                    utf8 += char(0xC0 | (cp >> 6));
                    utf8 += char(0x80 | (cp & 0x3F));
                } else {
                    utf8 += char(0xE0 | (cp >> 12));
                    utf8 += char(0x80 | ((cp >> 6) & 0x3F));
                    utf8 += char(0x80 | (cp & 0x3F));
                }
            }
            const ShapedText alone = shape(utf8);
            ASSERT_EQ(alone.glyphs.size(), l.count) << c.text;
            for (uint32_t i = 0; i < l.count; ++i) {
                EXPECT_EQ(alone.glyphs[i].glyph, t.glyphs[l.first + i].glyph) << c.text;
                EXPECT_NEAR(alone.glyphs[i].x, t.glyphs[l.first + i].x, 0.6f) << c.text;
            }
            EXPECT_NEAR(alone.width, l.width, 1.f) << c.text;
        }
    }
    // Without a width it is one line.
    EXPECT_EQ(shape(cases[0].text).lines.size(), 1u);
    // Newlines start paragraphs.
    EXPECT_EQ(shape("one\ntwo\nthree").lines.size(), 3u);
}

TEST(TextShaper, BrokenUtf8IsReplacedNotDropped) {
    const std::u32string s = TextShaper::decodeUtf8(std::string("a\xff") + "b\xe4\xb8");
    EXPECT_EQ(s, std::u32string(U"a\uFFFDb\uFFFD\uFFFD"));
    EXPECT_EQ(shape(std::string("a\xff") + "b").lines.size(), 1u);
}

TEST(TextShaper, ArabicLinesAreAboutAsTallAsLatinOnes) {
    // The Arabic font declares a 2.1 em line box; its letters need far less,
    // so an Arabic label keeps the size and line pitch of the others.
    const ShapedText latin = shape("The ball rolls on");
    const ShapedText arabic = shape("الكرة تتدحرج إلى الأمام وتكبر أكثر فأكثر");
    EXPECT_GE(arabic.height(), latin.height());
    EXPECT_LT(arabic.height(), latin.height() * 1.25f);
    EXPECT_LT(arabic.lineHeight, 32.f * 1.7f);
    // The box still holds every letter of the line (dots and marks included).
    for (const char* s :
         {"الكرة تتدحرج إلى الأمام وتكبر أكثر فأكثر", "ﷺ بِسْمِ ٱللَّٰهِ", "हिन्दी क्षत्रिय"}) {
        const ShapedText t = shape(s);
        for (const ShapedGlyph& g : t.glyphs) {
            const FontLibrary::Extent e = FontLibrary::get().glyphExtent(g.face, g.glyph);
            EXPECT_LE(e.top * 32.f + g.y, t.ascender + 0.01f) << s;
            EXPECT_GE(e.bottom * 32.f + g.y, t.descender - 0.01f) << s;
        }
    }
}

// The runs, their order and their shaping are libraqm's: the same text laid out
// by libraqm on the same faces gives the same glyphs, clusters, faces and
// positions. Mixed directions, brackets and quotes across scripts, neutrals
// at either end, marks, fallback fonts, sizes one after another.
TEST(TextShaper, LaysOutAsLibraqmDoes) {
    FontLibrary& lib = FontLibrary::get();
    ASSERT_TRUE(lib.ready());
    const auto reference = [&](const std::u32string& text, std::vector<ShapedGlyph>& out) {
        std::vector<int> faces;
        lib.assignFaces(text, faces);
        std::vector<uint32_t> types(text.size());
        fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(text.data()),
                               FriBidiStrIndex(text.size()), types.data());
        const FriBidiParType dir =
            fribidi_get_par_direction(types.data(), FriBidiStrIndex(text.size()));
        raqm_t* rq = raqm_create();
        raqm_set_text(rq, reinterpret_cast<const uint32_t*>(text.data()), text.size());
        raqm_set_par_direction(rq, dir == FRIBIDI_PAR_RTL || dir == FRIBIDI_PAR_WRTL
                                       ? RAQM_DIRECTION_RTL
                                       : RAQM_DIRECTION_LTR);
        raqm_set_freetype_load_flags(rq, FT_LOAD_TARGET_LIGHT);
        for (size_t s = 0, i = 1; i <= text.size(); ++i) {
            if (i == text.size() || faces[i] != faces[s]) {
                raqm_set_freetype_face_range(rq, lib.face(faces[s]), s, i - s);
                s = i;
            }
        }
        ASSERT_TRUE(raqm_layout(rq));
        size_t count = 0;
        const raqm_glyph_t* g = raqm_get_glyphs(rq, &count);
        float pen = 0.f;
        for (size_t i = 0; i < count; ++i) {
            int face = -1;
            for (size_t f = 0; f < lib.faceCount(); ++f)
                if (lib.face(int(f)) == g[i].ftface) face = int(f);
            out.push_back({face, g[i].index, pen + float(g[i].x_offset) / 64.f,
                           float(g[i].y_offset) / 64.f, float(g[i].x_advance) / 64.f,
                           g[i].cluster});
            pen += float(g[i].x_advance) / 64.f;
        }
        raqm_destroy(rq);
    };
    const char* const texts[] = {
        "The ball rolls on and grows bigger fast!",
        "小球一路向前滚动越滚越大（小球）「越滚越大」。",
        "ボールは転がりながらどんどん大きくなる、ボー",
        "공이 굴러가면서 점점 더 커집니다 (공이)",
        "«Шар» катится вперёд и становится больше!",
        "الكرة تتدحرج إلى الأمام وتكبر أكثر 1234",
        "Quả bóng lăn về phía trước và lớn hơn.",
        "गेंद आगे लुढ़कती है और बड़ी होती जाती है। (क्ष)",
        "中文(繁體) 日本語 한국어 Pilipinas Nederland",
        "Score: 12.5% — نقاط (مرحبا [abc] عالم) \"quoted\" end",
        "  ... (مرحبا) leading neutrals and trailing ones ..",
        "123 عربي abc 456 «كلمة» ‹x› [a(b]c) ]]",
        "שלום עולם abc אבג 1,234",
        "e\u0301 a\u0308 ﷺ بِسْمِ ٱللَّٰهِ",
        "🙂 ☺ ★ ✓",
    };
    for (int px : {24, 32, 17}) {
        for (const char* t : texts) {
            const std::u32string cps = TextShaper::decodeUtf8(t);
            const ShapedText got = shape(t, -1.f, px);
            std::vector<ShapedGlyph> want;
            reference(cps, want);
            ASSERT_EQ(got.glyphs.size(), want.size()) << t << " at " << px;
            for (size_t i = 0; i < want.size(); ++i) {
                const ShapedGlyph& a = got.glyphs[i];
                const ShapedGlyph& b = want[i];
                EXPECT_EQ(a.glyph, b.glyph) << t << " glyph " << i;
                EXPECT_EQ(a.face, b.face) << t << " glyph " << i;
                EXPECT_EQ(a.cluster, b.cluster) << t << " glyph " << i;
                EXPECT_EQ(a.advance, b.advance) << t << " glyph " << i;
                EXPECT_EQ(a.y, b.y) << t << " glyph " << i;
                EXPECT_NEAR(a.x, b.x, 1e-3f) << t << " glyph " << i;
            }
        }
    }
}
