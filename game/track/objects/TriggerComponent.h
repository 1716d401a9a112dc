#pragma once
// The zone of a moving hazard that the ball touches to start the hazard's
// starter chain.
#include <functional>

#include "game/track/objects/StarterComponent.h"

class TriggerComponent : public Component {
    GLOMER_COMPONENT(TriggerComponent)
public:
    Ref<StarterComponent> starter;
    std::function<void()> BeTriggerEvent;
    bool isTriggerHide = false;

    void describe(Fields& f) override;

    // Active again (and showing its rest state) for the next placement.
    void ResetStatus();
    // The ball touched the zone: the starter chain starts.
    void BeTrigger();
};
