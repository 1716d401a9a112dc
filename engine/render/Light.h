#pragma once
// The scene's directional light (it shines along its node's +z) and the
// ambient light. The first enabled light is used; without one a soft default
// light from above and behind the camera is.
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

class Light : public Component {
    GLOMER_COMPONENT(Light)
public:
    glm::vec4 color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 0.75f;
    glm::vec4 skyAmbient{0.55f, 0.58f, 0.66f, 1.0f};
    glm::vec4 groundAmbient{0.38f, 0.35f, 0.38f, 1.0f};

    ~Light() override;
    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    LightSettings settings() const;
};
