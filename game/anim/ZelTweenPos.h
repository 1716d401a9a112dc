#pragma once
// Moves its node in a straight line, in local or world space.
#include <glm/vec3.hpp>

#include "game/anim/ZelTweenBase.h"

class Node;

class ZelTweenPos : public ZelTweenBase {
    GLOMER_COMPONENT(ZelTweenPos)
public:
    glm::vec3 from{0.f};
    glm::vec3 to{0.f};

    // Fetch or add the tween on `go`, then play. Without a start the node's
    // current position in the chosen space is the start. Null for no node.
    static ZelTweenPos* To(Node* go, const glm::vec3& start, const glm::vec3& target, float _second,
                           EndFn onEnd = nullptr, float _delay = 0.f,
                           SpaceType spaceType = SpaceType::Local,
                           EaseType easeType = EaseType::Line);
    static ZelTweenPos* To(Node* go, const glm::vec3& target, float _second, EndFn onEnd = nullptr,
                           float _delay = 0.f, SpaceType spaceType = SpaceType::Local,
                           EaseType easeType = EaseType::Line);
    static ZelTweenPos* ToWorld(Node* go, const glm::vec3& start, const glm::vec3& target,
                                float _second, EndFn onEnd = nullptr, float _delay = 0.f,
                                EaseType easeType = EaseType::Line);
    // On this tween, keeping its own space and ease types.
    ZelTweenPos* To(const glm::vec3& start, const glm::vec3& target, float _second,
                    EndFn onEnd = nullptr, float _delay = 0.f);
    ZelTweenPos* To(const glm::vec3& target, float _second, EndFn onEnd = nullptr,
                    float _delay = 0.f);

    // The node's position in this tween's space.
    glm::vec3 currentPosition() const;

    void ResetToFrom() override { DoUpdate(0.f, 0.f); }
    void SetToTarget() override { DoUpdate(1.f, 1.f); }
    void DoUpdate(float progress, float value) override;
    void describe(Fields& f) override;
};
