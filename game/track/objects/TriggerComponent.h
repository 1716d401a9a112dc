#pragma once
// The zone of a moving hazard (or a button) that the ball touches to start
// the hazard's starter chain. An optional animation shows its rest state
// "normal" and its pressed state "play"; a zone with isTriggerHide disappears
// when touched until the next reset.
#include <functional>

#include "engine/render/Animation.h"
#include "game/track/objects/StarterComponent.h"

class TriggerComponent : public Component {
    GLOMER_COMPONENT(TriggerComponent)
public:
    Ref<StarterComponent> starter;
    std::function<void()> BeTriggerEvent;
    Ref<Animation> ani;
    bool isTriggerHide = false;

    void describe(Fields& f) override;

    // Active again (and showing its rest state) for the next placement.
    void ResetStatus();
    // The ball touched the zone: the starter chain starts.
    void BeTrigger();
};
