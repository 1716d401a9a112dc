#pragma once
// Something on a node that shows a colour a tween can drive: a mesh renderer's
// colour override, a UI graphic's tint. Implemented by components next to
// their Component base; found with node.getComponent<ColorTarget>().
#include <glm/vec4.hpp>

class ColorTarget {
public:
    virtual ~ColorTarget() = default;
    // RGBA, each channel 0..1.
    virtual glm::vec4 color() const = 0;
    virtual void setColor(const glm::vec4& c) = 0;
};
