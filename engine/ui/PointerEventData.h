#pragma once
// What a UI pointer event tells its handler. Screen positions are window
// units with the origin at the bottom-left corner, y up (as the widgets'
// drag arithmetic expects); canvas positions are canvas units, y up.
#include <glm/vec2.hpp>

class Node;

struct PointerEventData {
    glm::vec2 position{0.f};       // screen
    glm::vec2 delta{0.f};          // screen, since the last event of this press
    glm::vec2 pressPosition{0.f};  // screen, where the press began
    Node* pressed = nullptr;       // the node whose handler took the press
    Node* hit = nullptr;           // the topmost element under the pointer
    bool dragging = false;
    bool eligibleForClick = true;
};
