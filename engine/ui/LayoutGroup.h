#pragma once
// Base of the layout groups: they place and size their active children
// (those with a rectangle) inside their own rectangle minus `padding`
// (left, right, top, bottom). The children's anchors are driven: they sit at
// the group's top-left corner.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/scene/Component.h"

class RectTransform;

class LayoutGroup : public Component {
public:
    glm::vec4 padding{0.f};
    // Where the children's block sits when it is smaller (Text::Anchor values, 0 upper left).
    int32_t childAlignment = 0;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    virtual glm::vec2 preferredSize(RectTransform& self) = 0;
    virtual void arrange(RectTransform& self) = 0;

protected:
    // The children laid out, in sibling order.
    std::vector<RectTransform*>& children(RectTransform& self);
    // Puts a child's top-left corner at (x, y) from the group's top-left (y down), sized w x h.
    static void place(RectTransform& self, RectTransform& child, float x, float y, float w,
                      float h);
    std::vector<RectTransform*> scratch_;
};
