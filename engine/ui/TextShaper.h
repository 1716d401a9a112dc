#pragma once
// Lays out UTF-8 text: bidirectional runs (FriBidi), script itemisation,
// shaping (HarfBuzz) with the font chain of FontLibrary, then line breaking
// inside a width (at spaces, and between any two CJK characters). Lines take
// their glyphs from the paragraph's shaping; only a word cut in two is shaped
// again. Sizes are pixels. The runs and their order are those libraqm makes;
// HarfBuzz is called directly so that each face keeps one HarfBuzz font, and
// with it its compiled shaping plans, instead of a new one for every label.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct hb_buffer_t;

struct ShapedGlyph {
    int face = 0;
    uint32_t glyph = 0;
    float x = 0.f;  // pen position from the line's left edge, pixels
    float y = 0.f;  // offset up from the baseline
    float advance = 0.f;
    uint32_t cluster = 0;  // index of its first code point in the text
};

struct ShapedLine {
    uint32_t first = 0, count = 0;  // glyphs of the line, in visual order
    float width = 0.f;
    bool rtl = false;  // the paragraph runs right to left
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    std::vector<ShapedLine> lines;
    float ascender = 0.f, descender = 0.f;  // of the fonts used, pixels (descender < 0)
    float lineHeight = 0.f;                 // baseline to baseline
    float width = 0.f;                      // widest line
    float naturalWidth = 0.f;               // widest paragraph without wrapping
    float height() const {
        return lines.empty() ? 0.f : lineHeight * float(lines.size() - 1) + ascender - descender;
    }
    void clear() {
        glyphs.clear();
        lines.clear();
        ascender = descender = lineHeight = width = naturalWidth = 0.f;
    }
};

class TextShaper {
public:
    static TextShaper& get();
    // `maxWidth` < 0: no wrapping. `lineSpacing` multiplies the line height.
    void shape(std::string_view utf8, int pixelSize, float maxWidth, float lineSpacing,
               ShapedText& out);

    static std::u32string decodeUtf8(std::string_view s);
    static void decodeUtf8(std::string_view s, std::u32string& out);

    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

private:
    TextShaper() = default;
    ~TextShaper();
    void resolveScripts(const char32_t* text, size_t len);
    void shapeRun(const char32_t* text, size_t len, const int* faces, bool rtl, uint32_t base,
                  std::vector<ShapedGlyph>& out, float& width);
    void paragraph(size_t start, size_t end, float maxWidth, ShapedText& out);

    std::u32string text_;
    std::vector<int> faces_;
    std::vector<float> advance_;  // per code point, from the whole-paragraph layout
    std::vector<uint8_t> clusterStart_;
    std::vector<ShapedGlyph> scratch_;  // the paragraph, shaped whole
    std::vector<float> pen_;            // pen position of each of its glyphs
    std::vector<uint8_t> facesUsed_;
    std::vector<uint32_t> bidiTypes_;
    // Scratch of shapeRun, kept between calls.
    std::vector<uint32_t> bracketTypes_;
    std::vector<int8_t> levels_;
    std::vector<uint32_t> scripts_;                       // hb_script_t of each code point
    std::vector<std::pair<int, uint32_t>> bracketStack_;  // open bracket, its script
    struct LevelRun {
        uint32_t start = 0, len = 0;
        int level = 0;
    };
    std::vector<LevelRun> levelRuns_;  // one bidi level each, in visual order
    std::vector<LevelRun> runs_;       // one level, script and face each, in visual order
    hb_buffer_t* buffer_ = nullptr;
};
