/*
 * Prepares the draw list and records its statistics without drawing anything.
 */
#include "engine/render/NullRenderer.h"

void NullRenderer::render(DrawList& list, glm::ivec2, glm::vec2) {
    list.prepare();
    stats_ = list.stats();
    ++frames_;
}
