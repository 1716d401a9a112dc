#pragma once
// Children in one row (horizontal) or one column (vertical), `spacing` apart.
// With `childControlWidth` / `childControlHeight` the group sizes the
// children to their preferred sizes, and with `childForceExpandWidth` /
// `childForceExpandHeight` stretches them to fill the free room.
#include "engine/ui/LayoutGroup.h"

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    void describe(Fields& f) override;
    glm::vec2 preferredSize(RectTransform& self) override;
    void arrange(RectTransform& self) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    glm::vec2 childSize(RectTransform& child);
    bool vertical_;
};
