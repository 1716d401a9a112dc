/*
 * Lists a light with the render system from enable to disable, and turns its fields into the
 * settings used for lighting.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(Light)

Light::~Light() {
    // After a normal disable this is a second remove of the same light.
    RenderSystem::get().remove(*this);
}

void Light::describe(Fields& f) {
    f.field("color", color);
    f.field("intensity", intensity);
    f.field("skyAmbient", skyAmbient);
    f.field("groundAmbient", groundAmbient);
}

void Light::onEnable() {
    RenderSystem::get().add(*this);
}
void Light::onDisable() {
    RenderSystem::get().remove(*this);
}

LightSettings Light::settings() const {
    LightSettings s;
    s.direction = node().forward();
    // Intensity scales the directional colour alone.
    s.color = glm::vec3(color) * intensity;
    s.skyAmbient = glm::vec3(skyAmbient);
    s.groundAmbient = glm::vec3(groundAmbient);
    return s;
}
