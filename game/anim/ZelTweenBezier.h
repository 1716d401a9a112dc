/*
 * Adds three curve points and a position output to the timing of ZelTweenBase. Static starters
 * find or create the component on a node, while the member ones restart this instance. Both finish
 * in Play, whose steps come back through DoUpdate.
 */
#pragma once
// Moves its node along a quadratic Bezier curve through the control point
// `center`, in local or world space.
#include <glm/vec3.hpp>

#include "game/anim/ZelTweenBase.h"

class Node;

class ZelTweenBezier : public ZelTweenBase {
    GLOMER_COMPONENT(ZelTweenBezier)
public:
    // The points are read afresh at each step, so writing them while the tween runs changes the
    // path from the next step on.
    glm::vec3 from{0.f};
    glm::vec3 to{0.f};
    glm::vec3 center{0.f};  // the control point

    static ZelTweenBezier* ToWorld(Node* go, const glm::vec3& start, const glm::vec3& center,
                                   const glm::vec3& target, float _second, EndFn onEnd = nullptr,
                                   float _delay = 0.f, EaseType easeType = EaseType::Line);
    static ZelTweenBezier* To(Node* go, const glm::vec3& start, const glm::vec3& center,
                              const glm::vec3& target, float _second, EndFn onEnd = nullptr,
                              float _delay = 0.f, SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);
    // From the node's current position in the chosen space.
    static ZelTweenBezier* To(Node* go, const glm::vec3& center, const glm::vec3& target,
                              float _second, EndFn onEnd = nullptr, float _delay = 0.f,
                              SpaceType spaceType = SpaceType::Local,
                              EaseType easeType = EaseType::Line);
    ZelTweenBezier* To(const glm::vec3& start, const glm::vec3& _center, const glm::vec3& target,
                       float _second, EndFn onEnd = nullptr, float _delay = 0.f);
    // Target before the control point.
    ZelTweenBezier* To(const glm::vec3& target, const glm::vec3& _center, float _second,
                       EndFn onEnd = nullptr, float _delay = 0.f);

    glm::vec3 currentPosition() const;

    // Goes past the easing and isRever, so this shows the from point even on a reversed tween.
    // OnUpdate is still called, while curTime and isPlaying are not touched here, so a running
    // tween carries on at its next step.
    void ResetToFrom() override { DoUpdate(0.f, 0.f); }
    void SetToTarget() override { DoUpdate(1.f, 1.f); }
    void DoUpdate(float progress, float value) override;
    void describe(Fields& f) override;
};
