/*
 * Places and resets the two halves of a hazard, its trigger and its starter, through references
 * that may be empty. setData positions whichever half is there and gives the starter its rest
 * position as data too; ResetStatus first restores the whole subtree, then the two halves.
 */
#include "game/track/objects/DyObstaticComponent.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/track/objects/BeCrashFlyComponent.h"
#include "game/track/objects/MoveStaterData.h"

GLOMER_REGISTER_COMPONENT(DyObstaticComponent)

void DyObstaticComponent::describe(Fields& f) {
    f.field("trigger", trigger);
    f.field("starter", starter);
    f.field("triggerDistance", triggerDistance);
}

void DyObstaticComponent::setData(const glm::vec3& trierPos, const glm::vec3& sterPos) {
    if (StarterComponent* s = starter.get()) {
        s->node().setLocalPosition(sterPos);
        s->SetData(MoveStaterData{false, sterPos, true});
    }
    if (TriggerComponent* t = trigger.get()) t->node().setLocalPosition(trierPos);
    // Logged once per component, as the flag is not cleared by a reset; when both halves are
    // absent, the message names the trigger zone.
    if ((!trigger || !starter) && !reportedMissing_) {
        reportedMissing_ = true;
        Log::error("track: hazard '{}' has no {}; it cannot start", node().name(),
                   !trigger ? "trigger zone" : "starter");
    }
}

namespace {
// Every knocked-away part under `n` back in place (a walk that allocates nothing).
void restoreFlown(Node& n) {
    // The node itself is looked at before its children, so a part on the hazard's root is restored
    // too.
    if (BeCrashFlyComponent* f = n.getComponent<BeCrashFlyComponent>()) f->ResetStatus();
    for (const auto& c : n.children()) restoreFlown(*c);
}
}  // namespace

void DyObstaticComponent::ResetStatus() {
    // Knocked-away parts first: the starters then put themselves at their origins.
    restoreFlown(node());
    if (TriggerComponent* t = trigger.get()) t->ResetStatus();
    if (StarterComponent* s = starter.get()) s->ResetStatus();
}
