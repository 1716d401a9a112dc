#pragma once
// A starter that slides its node from originPos to targetPos in duration
// seconds (local space, on a tween that runs at the game's speed factor).
// Reset puts it back at its origin; SetData places it.
#include <functional>
#include <glm/vec3.hpp>

#include "game/anim/GameTweenPos.h"
#include "game/track/objects/StarterComponent.h"

class MoveStarterComponent : public StarterComponent {
    GLOMER_COMPONENT(MoveStarterComponent)
public:
    glm::vec3 originPos{0.f};
    glm::vec3 targetPos{0.f};
    float duration = 1;
    Ref<GameTweenPos> tw;

    // Set by the game manager; no starter calls it.
    static inline std::function<void(Node*)> OnReset;

    void describe(Fields& f) override;
    // Makes the slide's tween ahead, dormant, so that the first slide allocates nothing.
    void awake() override;

    void ResetStatus() override;
    // Slides from the origin to the target; the child starts at the same time.
    void StartPlay() override;
    void SetData(const MoveStaterData& _data) override;

    // Every tween on the node stopped, and the slide tween ready (local space).
    void checkTw();
    virtual void onMoveEnd(ZelTweenBase* _tw);
    virtual void _twMove(const glm::vec3& f, const glm::vec3& t, float time,
                         const ZelTweenBase::EndFn& onEnd);

protected:
    // The end reaction of the slide out, made once so that starting a slide allocates nothing.
    const ZelTweenBase::EndFn& moveEnd();

private:
    ZelTweenBase::EndFn moveEnd_;
};
