#pragma once
// A texture drawn as it is (not packed into the UI atlas): pictures made at
// run time, big photos, icons downloaded later. `uvRect` picks the part
// shown (x, y, width, height in 0..1, from the bottom-left corner).
//
// With a `camera` it shows what that camera sees: it gives the camera a
// render target (or takes the one it has) as big as its own rectangle in
// drawable pixels, followed as the window changes size, and shows the
// target's texture. The camera then
// draws only while it is enabled: keep it in the same screen as the image.
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphic.h"

class Texture;

class RawImage : public Graphic {
    GLOMER_COMPONENT(RawImage)
public:
    std::string texture;  // asset name ("textures/logo")
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};
    Ref<Camera> camera;

    void describe(Fields& f) override;
    void lateUpdate() override;
    void prepare() override;
    void populate(UiQuadWriter& out) override;
    glm::vec2 preferredSize() override;
    // A texture made by code; it replaces the named one.
    void setTexture(std::shared_ptr<Texture> t);

    // The target of `camera` it shows (null without one).
    const std::shared_ptr<RenderTarget>& target() const { return target_; }

private:
    void followCamera();
    const Texture* resolve();
    std::shared_ptr<RenderTarget> target_;
    std::shared_ptr<Texture> tex_;
    std::string loaded_;
};
