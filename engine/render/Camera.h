#pragma once
// A perspective camera on a node; it looks along the node's +z with +x to the
// right and +y up. Cameras draw in order of `depth` (lowest first); each draws
// the renderers whose node layer is in its `cullingMask`.
//
// A camera with a render target draws into it rather than into the window,
// at the target's aspect, before the window's cameras; it is a small stage of
// its own (a preview): the scene's fog and world bend leave it alone, and it
// is never the main camera.
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"

class Camera : public Component {
    GLOMER_COMPONENT(Camera)
public:
    enum ClearMode : int32_t { ClearColorAndDepth = 0, ClearDepthOnly = 1, ClearNothing = 2 };

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 400.0f;
    glm::vec4 background{0.62f, 0.85f, 1.0f, 1.0f};
    int32_t clearMode = ClearColorAndDepth;
    int32_t cullingMask = -1;  // bit n = layer n; -1 sees every layer
    float depth = 0.0f;
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};  // x, y (from bottom-left), w, h in 0..1
    // Null: the window.
    std::shared_ptr<RenderTarget> target;

    ~Camera() override;
    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    bool seesLayer(int layer) const {
        return layer >= 0 && layer < 32 && (uint32_t(cullingMask) >> uint32_t(layer)) & 1u;
    }
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
    // View, projection and the horizontal frame the world bend works in, for
    // a target of that aspect (width / height). Fog, bend and light are the
    // scene's, filled in by the render system.
    CameraSetup setup(float aspect) const;

    // A world point in viewport units (0..1, origin top-left) and its distance
    // along the view (negative: behind the camera).
    glm::vec3 worldToViewport(const glm::vec3& world, float aspect) const;

    // The main camera: the enabled camera with the lowest depth.
    static Camera* main();
};
