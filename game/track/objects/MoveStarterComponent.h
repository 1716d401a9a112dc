#pragma once
// A starter that slides its node from originPos to targetPos in duration
// seconds (local space). Reset puts it back at its origin; SetData places it.
#include <functional>
#include <glm/vec3.hpp>

#include "game/track/objects/StarterComponent.h"

class MoveStarterComponent : public StarterComponent {
    GLOMER_COMPONENT(MoveStarterComponent)
public:
    glm::vec3 originPos{0.f};
    glm::vec3 targetPos{0.f};
    float duration = 1;

    // Set by the game manager; no starter calls it.
    static inline std::function<void(Node*)> OnReset;

    void describe(Fields& f) override;

    void ResetStatus() override;
    void SetData(const MoveStaterData& _data) override;
};
