/*
 * Registers the palette component, ties its colours to the scene field "colors" and looks them up
 * by index.
 */
#include "game/track/ColorList.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(ColorList)

void ColorList::describe(Fields& f) {
    f.field("colors", colors);
}

glm::vec4 ColorList::GetColor(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= colors.size()) return {0.f, 0.f, 0.f, 0.f};
    return colors[static_cast<size_t>(index)];
}
