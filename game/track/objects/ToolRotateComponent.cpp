#include "game/track/objects/ToolRotateComponent.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(ToolRotateComponent)

void ToolRotateComponent::update() {
    // Turning by a quaternion keeps the spin exact past +-180 degrees.
    const glm::quat spin = glm::angleAxis(glm::radians(ROTATE_SPEED), glm::vec3(0.f, 1.f, 0.f));
    node().setLocalRotation(node().localRotation() * spin);
}
