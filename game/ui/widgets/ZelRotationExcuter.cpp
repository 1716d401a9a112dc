/*
 * Multiplies the node's local rotation by a fixed step on each update while isPlaying is set,
 * which awake copies from autoPlay.
 */
#include "game/ui/widgets/ZelRotationExcuter.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(ZelRotationExcuter)

void ZelRotationExcuter::describe(Fields& f) {
    f.field("rotate", rotate);
    f.field("autoPlay", autoPlay);
}

void ZelRotationExcuter::awake() {
    isPlaying = autoPlay;
}

void ZelRotationExcuter::update() {
    if (!isPlaying) return;
    // The step goes on the right, so it turns about the node's already turned axes.
    node().setLocalRotation(node().localRotation() * glm::quat(glm::radians(rotate)));
}
