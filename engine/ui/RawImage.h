#pragma once
// A texture drawn as it is (not packed into the UI atlas): pictures made at
// run time, big photos, icons downloaded later. `uvRect` picks the part
// shown (x, y, width, height in 0..1, from the bottom-left corner).
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"

class Texture;

class RawImage : public Graphic {
    GLOMER_COMPONENT(RawImage)
public:
    std::string texture;  // asset name ("textures/logo")
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};

    void describe(Fields& f) override;
    void populate(UiQuadWriter& out) override;
    glm::vec2 preferredSize() override;
    // A texture made by code; it replaces the named one.
    void setTexture(std::shared_ptr<Texture> t);

private:
    const Texture* resolve();
    std::shared_ptr<Texture> tex_;
    std::string loaded_;
};
