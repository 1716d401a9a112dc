/*
 * Sends a struck piece along a curve, hides it on landing and can later restore it. BeFly saves
 * the local pose that ResetStatus puts back, with hasFlown telling whether a saved pose exists.
 */
#include "game/track/objects/BeCrashFlyComponent.h"

#include "engine/core/Random.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/anim/UtilsTween.h"
#include "game/anim/ZelTweenBezier.h"
#include "game/anim/ZelTweenRot.h"

GLOMER_REGISTER_COMPONENT(BeCrashFlyComponent)

void BeCrashFlyComponent::BeFly(const glm::vec3& targetPos, bool _hasRotation) {
    hasRotation = _hasRotation;
    Node* self = &node();
    UtilsTween::DisabledTweens(self);
    // A second hit before a reset must not save a pose from mid-flight as the resting one.
    if (!hasFlown) {
        hasFlown = true;
        restPos = self->localPosition();
        restRot = self->localRotation();
    }
    const glm::vec3 from = self->localPosition();
    glm::vec3 center = targetPos - from;
    center.y = 10.f;
    Ref<Node> ref(self);
    ZelTweenBezier::To(self, from, center, targetPos, duration, [ref](ZelTweenBase*) {
        if (Node* n = ref.get()) n->setActive(false);
    });
    if (hasRotation) {
        const glm::vec3 to(static_cast<float>(Random::range(-180, 1)),
                           static_cast<float>(Random::range(0, 20)),
                           static_cast<float>(Random::range(0, 20)));
        if (ZelTweenRot* rot = self->getOrAddComponent<ZelTweenRot>()) {
            rot->spaceType = ZelTweenBase::SpaceType::Local;
            // The tumble runs for the rotation tween's own duration, not this component's.
            rot->RotateTo(self->localEulerAngles(), to, rot->duration);
        }
    }
}

void BeCrashFlyComponent::ResetStatus() {
    // Without a flight, restPos still holds its default or an older pose, and restoring it would
    // misplace the piece.
    if (!hasFlown) return;
    hasFlown = false;
    Node* self = &node();
    // Stopped first, so a running flight cannot move or hide the restored piece.
    UtilsTween::DisabledTweens(self);
    self->setLocalPosition(restPos);
    self->setLocalRotation(restRot);
    self->setActive(true);
}

void BeCrashFlyComponent::describe(Fields& f) {
    f.field("duration", duration);
    f.field("hasRotation", hasRotation);
}
