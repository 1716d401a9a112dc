#pragma once
// A palette set on a node in the scene (the skin and gift screens read it).
#include <cstdint>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/scene/Ref.h"

class ColorList : public Component {
    GLOMER_COMPONENT(ColorList)
public:
    std::vector<glm::vec4> colors;

    void describe(Fields& f) override;
    // Transparent black outside the list.
    glm::vec4 GetColor(int32_t index) const;
};
