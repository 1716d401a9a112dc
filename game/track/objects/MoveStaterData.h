#pragma once
// A position handed to a starter (and, when isChildSetPos, on down its chain).
#include <glm/vec3.hpp>

struct MoveStaterData {
    bool isChildSetPos = false;
    glm::vec3 pos{0.f};
    bool isLocalPos = false;
};
