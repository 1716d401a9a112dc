/*
 * A renderer backend without graphics output, whose readPixels returns a default-constructed
 * bitmap.
 */
#pragma once
#include "engine/render/Renderer.h"

class NullRenderer : public Renderer {
public:
    const char* backendName() const override { return "null"; }
    void render(DrawList& list, glm::ivec2 drawable, glm::vec2 logical) override;
    Bitmap readPixels() override { return {}; }
};
