#pragma once
// A picture from the UI atlas, tinted by its colour: drawn whole (`Simple`),
// as a nine-slice whose corners keep their size (`Sliced`, `border` in the
// picture's pixels: left, bottom, right, top), or partly (`Filled`:
// horizontal, vertical or radial, by `fillAmount`). No sprite draws a plain
// rectangle of the colour.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiAtlas.h"

class Image : public Graphic {
    GLOMER_COMPONENT(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2 };
    enum class FillMethod {
        Horizontal = 0,
        Vertical = 1,
        Radial90 = 2,
        Radial180 = 3,
        Radial360 = 4
    };

    std::string sprite;
    Type type = Type::Simple;
    glm::vec4 border{0.f};
    float pixelsPerUnit = 1.f;  // canvas units per picture pixel, for borders and native size
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3
    // left.
    int32_t fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void describe(Fields& f) override;
    void populate(UiQuadWriter& out) override;
    glm::vec2 preferredSize() override;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float v);
    void setSprite(const std::string& name) { sprite = name; }
    // Size of the picture in canvas units (its pixels / pixelsPerUnit).
    glm::vec2 nativeSize() const;

private:
    const UiAtlas::Region& region();
    void simple(UiQuadWriter& out, const UiAtlas::Region& r, glm::vec4 xy);
    void sliced(UiQuadWriter& out, const UiAtlas::Region& r, glm::vec4 xy);
    void filled(UiQuadWriter& out, const UiAtlas::Region& r, glm::vec4 xy);
    void radial(UiQuadWriter& out, const UiAtlas::Region& r, glm::vec4 xy, float amount);
    float fillAmount_ = 1.f;
    std::string regionName_;
    const UiAtlas::Region* region_ = nullptr;
};
