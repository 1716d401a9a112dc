#include "engine/ui/TextShaper.h"

#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <raqm.h>

#include <algorithm>

#include "engine/ui/FontLibrary.h"

namespace {

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000 || c == 0xA0;
}

// Scripts written without spaces between words: a line may break between any two characters.
bool breaksAnywhere(char32_t c) {
    const hb_script_t s = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    return s == HB_SCRIPT_HAN || s == HB_SCRIPT_HIRAGANA || s == HB_SCRIPT_KATAKANA ||
           (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Closing punctuation never starts a line.
bool noBreakBefore(char32_t c) {
    switch (c) {
        case U'，':
        case U'。':
        case U'、':
        case U'！':
        case U'？':
        case U'）':
        case U'」':
        case U'』':
        case U'：':
        case U'；':
        case U'.':
        case U',':
        case U'!':
        case U'?':
        case U')':
        case U':':
        case U';':
        case U'ー':
            return true;
        default:
            return false;
    }
}

constexpr float k26_6 = 1.f / 64.f;

}  // namespace

TextShaper& TextShaper::get() {
    static TextShaper s;
    return s;
}

std::u32string TextShaper::decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b = uint8_t(s[i]);
        char32_t cp = 0xFFFD;
        size_t n = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 6 || (b >> 4) == 14 || (b >> 3) == 30) {
            const size_t len = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
            char32_t v = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            bool ok = i + len <= s.size();
            for (size_t k = 1; ok && k < len; ++k) {
                const auto c = uint8_t(s[i + k]);
                if ((c >> 6) != 2) ok = false;
                v = (v << 6) | (c & 0x3F);
            }
            if (ok && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF) &&
                v >= (len == 2   ? 0x80u
                      : len == 3 ? 0x800u
                                 : 0x10000u)) {
                cp = v;
                n = len;
            }
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

void TextShaper::shapeRun(const char32_t* text, size_t len, const int* faces, bool rtl,
                          uint32_t base, std::vector<ShapedGlyph>& out, float& width) {
    width = 0.f;
    if (len == 0) return;
    FontLibrary& lib = FontLibrary::get();
    raqm_t* rq = raqm_create();
    if (!rq) return;
    raqm_set_text(rq, reinterpret_cast<const uint32_t*>(text), len);
    raqm_set_par_direction(rq, rtl ? RAQM_DIRECTION_RTL : RAQM_DIRECTION_LTR);
    raqm_set_freetype_load_flags(rq, FT_LOAD_TARGET_LIGHT);
    size_t runStart = 0;
    for (size_t i = 1; i <= len; ++i) {
        if (i == len || faces[i] != faces[runStart]) {
            raqm_set_freetype_face_range(rq, lib.face(faces[runStart]), runStart, i - runStart);
            runStart = i;
        }
    }
    if (raqm_layout(rq)) {
        size_t count = 0;
        raqm_glyph_t* g = raqm_get_glyphs(rq, &count);
        float pen = 0.f;
        for (size_t i = 0; i < count; ++i) {
            int face = 0;
            for (size_t f = 0; f < lib.faceCount(); ++f) {
                if (lib.face(int(f)) == g[i].ftface) {
                    face = int(f);
                    break;
                }
            }
            out.push_back({face, g[i].index, pen + float(g[i].x_offset) * k26_6,
                           float(g[i].y_offset) * k26_6, float(g[i].x_advance) * k26_6,
                           base + g[i].cluster});
            pen += float(g[i].x_advance) * k26_6;
        }
        width = pen;
    }
    raqm_destroy(rq);
}

void TextShaper::paragraph(size_t start, size_t end, float maxWidth, ShapedText& out) {
    const char32_t* text = text_.data() + start;
    const size_t len = end - start;
    const int* faces = faces_.data() + start;
    bidiTypes_.resize(len);
    if (len)
        fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(text), FriBidiStrIndex(len),
                               bidiTypes_.data());
    const FriBidiParType dir =
        len ? fribidi_get_par_direction(bidiTypes_.data(), FriBidiStrIndex(len)) : FRIBIDI_PAR_LTR;
    const bool rtl = dir == FRIBIDI_PAR_RTL || dir == FRIBIDI_PAR_WRTL;

    // The whole paragraph once, in visual order: its width, each code point's
    // share of it, and the glyphs the lines are cut from.
    scratch_.clear();
    float total = 0.f;
    shapeRun(text, len, faces, rtl, 0, scratch_, total);
    out.naturalWidth = std::max(out.naturalWidth, total);
    pen_.resize(scratch_.size());
    float pen = 0.f;
    for (size_t i = 0; i < scratch_.size(); ++i) {
        pen_[i] = pen;
        pen += scratch_[i].advance;
    }

    // A line broken where words or CJK characters meet is shaped as it was in
    // the paragraph, so its glyphs are the paragraph's, kept in their visual
    // order (two characters of one line are ordered alike in the line and in
    // the paragraph). A word cut in two for want of room is shaped again:
    // its letters may take other forms at the cut.
    auto emitLine = [&](size_t s, size_t e, bool reshape) {
        while (e > s && isSpace(text[e - 1])) --e;  // trailing spaces take no room
        ShapedLine line;
        line.first = uint32_t(out.glyphs.size());
        line.rtl = rtl;
        if (reshape) {
            shapeRun(text + s, e - s, faces + s, rtl, uint32_t(start + s), out.glyphs, line.width);
        } else {
            float x = 0.f;
            for (size_t i = 0; i < scratch_.size(); ++i) {
                const ShapedGlyph& g = scratch_[i];
                if (g.cluster < s || g.cluster >= e) continue;
                ShapedGlyph c = g;
                c.x = x + (g.x - pen_[i]);
                c.cluster = uint32_t(start) + g.cluster;
                out.glyphs.push_back(c);
                x += g.advance;
            }
            line.width = x;
        }
        line.count = uint32_t(out.glyphs.size()) - line.first;
        out.width = std::max(out.width, line.width);
        out.lines.push_back(line);
    };

    if (maxWidth < 0.f || total <= maxWidth + 0.01f) {
        emitLine(0, len, false);
        return;
    }
    advance_.assign(len, 0.f);
    clusterStart_.assign(len + 1, 0);
    clusterStart_[len] = 1;
    for (const ShapedGlyph& g : scratch_) {
        if (g.cluster >= len) continue;
        clusterStart_[g.cluster] = 1;
        advance_[g.cluster] += g.advance;
    }

    size_t lineStart = 0;
    bool cutIn = false;  // the line starts inside a word
    float w = 0.f;
    size_t lastBreak = 0;  // a break opportunity after the line start (0: none yet)
    for (size_t i = 0; i < len; ++i) {
        if (i > lineStart && clusterStart_[i]) {
            const bool canBreak = (isSpace(text[i - 1]) && !isSpace(text[i])) ||
                                  ((breaksAnywhere(text[i]) || breaksAnywhere(text[i - 1])) &&
                                   !noBreakBefore(text[i]));
            if (canBreak) lastBreak = i;
        }
        w += advance_[i];
        if (w > maxWidth && !isSpace(text[i]) && i > lineStart) {
            const bool forced = lastBreak <= lineStart;
            size_t cut = forced ? i : lastBreak;
            while (cut > lineStart + 1 && !clusterStart_[cut]) --cut;  // never inside a cluster
            emitLine(lineStart, cut, cutIn || forced);
            lineStart = cut;
            cutIn = forced;
            lastBreak = 0;
            w = 0.f;
            for (size_t k = lineStart; k <= i; ++k) w += advance_[k];
        }
    }
    emitLine(lineStart, len, cutIn);
}

void TextShaper::shape(std::string_view utf8, int pixelSize, float maxWidth, float lineSpacing,
                       ShapedText& out) {
    out.clear();
    FontLibrary& lib = FontLibrary::get();
    if (!lib.ready() || pixelSize <= 0) return;
    text_ = decodeUtf8(utf8);
    lib.assignFaces(text_, faces_);
    // The line box is the first font's. Fallback fonts declare far taller
    // boxes than their letters need (Noto Sans Arabic's is 2.1 em against
    // 1.36 em, for rare stacked marks), which would shrink a best-fit Arabic
    // label and spread its lines apart: they widen it only as far as the
    // glyphs of this text reach.
    FT_Face primary = lib.face(0);
    FT_Set_Pixel_Sizes(primary, 0, FT_UInt(pixelSize));
    out.ascender = float(primary->size->metrics.ascender) * k26_6;
    out.descender = float(primary->size->metrics.descender) * k26_6;
    facesUsed_.assign(lib.faceCount(), 0);
    for (int f : faces_) facesUsed_[size_t(f)] = 1;
    for (size_t f = 1; f < lib.faceCount(); ++f) {
        if (facesUsed_[f]) FT_Set_Pixel_Sizes(lib.face(int(f)), 0, FT_UInt(pixelSize));
    }
    size_t start = 0;
    for (size_t i = 0; i <= text_.size(); ++i) {
        if (i == text_.size() || text_[i] == U'\n') {
            paragraph(start, i, maxWidth, out);
            start = i + 1;
        }
    }
    for (const ShapedGlyph& g : out.glyphs) {
        if (g.face == 0) continue;
        const FontLibrary::Extent e = lib.glyphExtent(g.face, g.glyph);
        out.ascender = std::max(out.ascender, e.top * float(pixelSize) + g.y);
        out.descender = std::min(out.descender, e.bottom * float(pixelSize) + g.y);
    }
    out.lineHeight = (out.ascender - out.descender) * lineSpacing;
}
