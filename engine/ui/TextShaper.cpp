#include "engine/ui/TextShaper.h"

#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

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

// Paired punctuation, opening then closing, in code point order.
constexpr char32_t kPaired[] = {
    0x0028, 0x0029, 0x003C, 0x003E, 0x005B, 0x005D, 0x007B, 0x007D, 0x00AB, 0x00BB, 0x2018, 0x2019,
    0x201C, 0x201D, 0x2039, 0x203A, 0x3008, 0x3009, 0x300A, 0x300B, 0x300C, 0x300D, 0x300E, 0x300F,
    0x3010, 0x3011, 0x3014, 0x3015, 0x3016, 0x3017, 0x3018, 0x3019, 0x301A, 0x301B};

// Its place in kPaired (even: an opening one), -1 when it is none.
int pairedIndex(char32_t c) {
    const auto* it = std::lower_bound(std::begin(kPaired), std::end(kPaired), c);
    return it != std::end(kPaired) && *it == c ? int(it - std::begin(kPaired)) : -1;
}

}  // namespace

TextShaper& TextShaper::get() {
    static TextShaper s;
    return s;
}

TextShaper::~TextShaper() {
    if (buffer_) hb_buffer_destroy(buffer_);
}

std::u32string TextShaper::decodeUtf8(std::string_view s) {
    std::u32string out;
    decodeUtf8(s, out);
    return out;
}

void TextShaper::decodeUtf8(std::string_view s, std::u32string& out) {
    out.clear();  // keeps its room: a label that changes every frame decodes into the same buffer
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
}

// Runs: the bidi levels of the text (its paragraph direction given, brackets
// paired), the runs of one level put in visual order, each split where the
// script or the font changes; then every run shaped by HarfBuzz with the whole
// text as its context. Each face keeps one HarfBuzz font for the whole run of
// the game, so its shaping plans are compiled once and not for every label.
void TextShaper::shapeRun(const char32_t* text, size_t len, const int* faces, bool rtl,
                          uint32_t base, std::vector<ShapedGlyph>& out, float& width) {
    width = 0.f;
    if (len == 0) return;
    FontLibrary& lib = FontLibrary::get();
    const auto* fb = reinterpret_cast<const FriBidiChar*>(text);
    const auto n = FriBidiStrIndex(len);
    bidiTypes_.resize(len);
    bracketTypes_.resize(len);
    levels_.resize(len);
    fribidi_get_bidi_types(fb, n, bidiTypes_.data());
    fribidi_get_bracket_types(fb, n, bidiTypes_.data(), bracketTypes_.data());
    FriBidiParType par = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    auto* levels = reinterpret_cast<FriBidiLevel*>(levels_.data());
    if (fribidi_get_par_embedding_levels_ex(bidiTypes_.data(), bracketTypes_.data(), n, &par,
                                            levels) == 0)
        return;
    // Spaces at the end of the text go back to the paragraph's level (UAX #9, L1).
    for (size_t i = len; i-- > 0 && FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(bidiTypes_[i]);)
        levels[i] = FRIBIDI_DIR_TO_LEVEL(par);
    resolveScripts(text, len);

    // Level runs in logical order, then reversed level by level into visual order (L2).
    levelRuns_.clear();
    int maxLevel = 0;
    for (size_t s = 0; s < len;) {
        size_t e = s + 1;
        while (e < len && levels[e] == levels[s]) ++e;
        levelRuns_.push_back({uint32_t(s), uint32_t(e - s), int(levels[s])});
        maxLevel = std::max(maxLevel, int(levels[s]));
        s = e;
    }
    for (int level = maxLevel; level > 0; --level) {
        for (size_t i = 0; i < levelRuns_.size();) {
            if (levelRuns_[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i + 1;
            while (j < levelRuns_.size() && levelRuns_[j].level >= level) ++j;
            std::reverse(levelRuns_.begin() + std::ptrdiff_t(i),
                         levelRuns_.begin() + std::ptrdiff_t(j));
            i = j;
        }
    }
    // Within a right-to-left level run the pieces of one script and font go
    // from its logical end to its start, so the pieces too stay in visual order.
    runs_.clear();
    for (const LevelRun& r : levelRuns_) {
        const bool back = (r.level & 1) != 0;
        for (uint32_t k = 0; k < r.len; ++k) {
            const uint32_t i = back ? r.start + r.len - 1 - k : r.start + k;
            if (k > 0) {
                LevelRun& cur = runs_.back();
                const uint32_t at = back ? cur.start : cur.start + cur.len - 1;
                if (faces[i] == faces[at] && scripts_[i] == scripts_[at]) {
                    if (back) cur.start = i;
                    ++cur.len;
                    continue;
                }
            }
            runs_.push_back({i, 1, r.level});
        }
    }

    if (!buffer_) buffer_ = hb_buffer_create();
    hb_language_t language = hb_language_get_default();
    float pen = 0.f;
    for (const LevelRun& r : runs_) {
        const int face = faces[r.start];
        hb_font_t* font = lib.hbFont(face);
        if (!font) continue;
        hb_buffer_clear_contents(buffer_);
        hb_buffer_add_utf32(buffer_, reinterpret_cast<const uint32_t*>(text), int(len), r.start,
                            int(r.len));
        hb_buffer_set_script(buffer_, hb_script_t(scripts_[r.start]));
        hb_buffer_set_language(buffer_, language);
        hb_buffer_set_direction(buffer_, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_set_flags(buffer_, hb_buffer_flags_t(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT));
        hb_shape(font, buffer_, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, nullptr);
        for (unsigned i = 0; i < count; ++i) {
            out.push_back({face, info[i].codepoint, pen + float(pos[i].x_offset) * k26_6,
                           float(pos[i].y_offset) * k26_6, float(pos[i].x_advance) * k26_6,
                           base + info[i].cluster});
            pen += float(pos[i].x_advance) * k26_6;
        }
    }
    width = pen;
}

// The script of each code point. Common and inherited ones (spaces, digits,
// punctuation, marks) take the script before them, a closing bracket that of
// its opening one; those before the first strong script take the next one.
void TextShaper::resolveScripts(const char32_t* text, size_t len) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    scripts_.resize(len);
    for (size_t i = 0; i < len; ++i) scripts_[i] = uint32_t(hb_unicode_script(uf, text[i]));
    bracketStack_.clear();
    bool seen = false;  // a code point has set the running script
    uint32_t last = HB_SCRIPT_INVALID;
    for (size_t i = 0; i < len; ++i) {
        uint32_t& script = scripts_[i];
        if (seen && script == HB_SCRIPT_COMMON) {
            const int pair = pairedIndex(text[i]);
            if (pair < 0 || (pair & 1) == 0) {
                script = last;
                if (pair >= 0) bracketStack_.push_back({pair, last});
            } else {
                while (!bracketStack_.empty() && bracketStack_.back().first != (pair & ~1))
                    bracketStack_.pop_back();
                if (!bracketStack_.empty()) last = bracketStack_.back().second;
                script = last;
            }
        } else if (seen && script == HB_SCRIPT_INHERITED) {
            script = last;
        } else {
            last = script;
            seen = true;
        }
    }
    for (size_t i = len - 1; i-- > 0;) {
        if (scripts_[i] == HB_SCRIPT_INHERITED || scripts_[i] == HB_SCRIPT_COMMON)
            scripts_[i] = scripts_[i + 1];
    }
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
    decodeUtf8(utf8, text_);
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
