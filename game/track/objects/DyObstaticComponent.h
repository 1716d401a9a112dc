#pragma once
// A moving hazard: its trigger zone and the starter chain that the zone sets
// off. The builder places both from the hazard's record and resets them; the
// reset also brings back any part of it that a big ball knocked away.
#include <cstdint>
#include <glm/vec3.hpp>

#include "game/track/objects/StarterComponent.h"
#include "game/track/objects/TriggerComponent.h"

class DyObstaticComponent : public Component {
    GLOMER_COMPONENT(DyObstaticComponent)
public:
    Ref<TriggerComponent> trigger;
    Ref<StarterComponent> starter;
    int32_t triggerDistance = 0;

    void describe(Fields& f) override;

    // trierPos: the trigger zone, sterPos: the moving part at rest, both local to the hazard.
    void setData(const glm::vec3& trierPos, const glm::vec3& sterPos);
    void ResetStatus();

private:
    bool reportedMissing_ = false;
};
