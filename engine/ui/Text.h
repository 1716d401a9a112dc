#pragma once
// A text label: UTF-8 laid out by TextShaper (bidirectional runs, shaping,
// line breaks inside the rectangle), aligned in its rectangle, optionally at
// the biggest size between `minSize` and `maxSize` that fits (`bestFit`).
// Glyphs are rasterised at the real pixel size of the window into the UI
// atlas. The layout is redone only when something it depends on changes.
#include <string>
#include <vector>

#include "engine/scene/TextTarget.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextShaper.h"
#include "engine/ui/UiAtlas.h"

class Text : public Graphic, public TextTarget {
    GLOMER_COMPONENT(Text)
public:
    // Where the text block sits in the rectangle (rows: upper, middle, lower).
    enum class Anchor {
        UpperLeft = 0,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    int32_t fontSize = 36;
    Anchor alignment = Anchor::MiddleCenter;
    bool wrap = true;
    bool bestFit = false;
    int32_t minSize = 10;
    int32_t maxSize = 60;
    float lineSpacing = 1.f;

    void describe(Fields& f) override;
    void populate(UiQuadWriter& out) override;
    glm::vec2 preferredSize() override;
    void prepare() override;

    std::string text() const override { return text_; }
    void setText(const std::string& t) override { text_ = t; }
    const std::string& str() const { return text_; }

    // The laid-out text (pixels of the size used), and that size in canvas units.
    const ShapedText& shaped();
    int32_t usedSize() const { return usedSize_; }
    // Lines of the last layout.
    size_t lineCount() { return shaped().lines.size(); }
    // The column of `alignment` the lines keep to as drawn (0 left, 1 centre, 2 right):
    // the other side where the content runs right to left.
    int shownColumn() const;

private:
    void layout(float wrapWidth);
    bool fits(int size, float w, float h);
    int pixelSizeFor(int size) const;

    std::string text_;
    // What the current layout was made from.
    std::string laidText_;
    int laidSize_ = -1, laidPixels_ = -1;
    float laidWrap_ = -2.f, laidSpacing_ = -1.f;
    bool laidBestFit_ = false;
    glm::vec2 laidRect_{-1.f};
    float pixelScale_ = 0.5f;
    int32_t usedSize_ = 0;
    ShapedText shaped_;
    ShapedText probe_;
    std::vector<const UiAtlas::Glyph*> glyphs_;  // atlas entries of shaped_, filled at first draw
    uint32_t glyphsGeneration_ = 0;
};
