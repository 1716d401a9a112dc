#pragma once
// Base of everything a UI node draws: a colour (which colour tweens drive),
// whether the pointer can hit it, and the quads it writes at draw time.
// Selectable controls multiply a state tint over the colour (pressed,
// disabled) without changing it.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/ColorTarget.h"
#include "engine/scene/Component.h"

class RectTransform;
class UiQuadWriter;

class Graphic : public Component, public ColorTarget {
public:
    bool raycastTarget = true;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    glm::vec4 color() const override { return color_; }
    void setColor(const glm::vec4& c) override { color_ = c; }
    const glm::vec4& tint() const { return tint_; }
    void setTint(const glm::vec4& t) { tint_ = t; }
    glm::vec4 drawColor() const { return color_ * tint_; }
    // A hidden graphic is not drawn but still takes the pointer (a toggle's
    // check mark while it is off).
    bool hidden() const { return hidden_; }
    void setHidden(bool h) { hidden_ = h; }

    RectTransform* rectTransform() const { return rt_; }
    // Writes this graphic's quads (its rectangle from rectTransform()).
    virtual void populate(UiQuadWriter& out) = 0;
    // The size it would like for layouts and content-size fitters; negative
    // components mean no preference on that axis.
    virtual glm::vec2 preferredSize() { return {-1.f, -1.f}; }
    // Called by the layout before drawing, once the rectangle is known.
    virtual void prepare() {}

protected:
    glm::vec4 color_{1.f};
    glm::vec4 tint_{1.f};
    bool hidden_ = false;
    RectTransform* rt_ = nullptr;
};
