#pragma once
// Turns its node through Euler angles (degrees), local or world. The angles
// are blended one by one with no wrap-around: 350 to 10 goes back through 180.
#include <glm/vec3.hpp>

#include "game/anim/ZelTweenBase.h"

class Node;

class ZelTweenRot : public ZelTweenBase {
    GLOMER_COMPONENT(ZelTweenRot)
public:
    glm::vec3 from{0.f};
    glm::vec3 to{0.f};

    static ZelTweenRot* RotateTo(Node* go, const glm::vec3& start, const glm::vec3& target,
                                 float _second, EndFn onEnd = nullptr, float _delay = 0.f,
                                 SpaceType spaceType = SpaceType::Local,
                                 EaseType easeType = EaseType::Line);
    // From the node's current Euler angles in the chosen space, as the engine reports them.
    static ZelTweenRot* RotateTo(Node* go, const glm::vec3& target, float _second,
                                 EndFn onEnd = nullptr, float _delay = 0.f,
                                 SpaceType spaceType = SpaceType::Local,
                                 EaseType easeType = EaseType::Line);
    ZelTweenRot* RotateTo(const glm::vec3& start, const glm::vec3& target, float _second,
                          EndFn onEnd = nullptr, float _delay = 0.f);
    ZelTweenRot* RotateTo(const glm::vec3& target, float _second, EndFn onEnd = nullptr,
                          float _delay = 0.f);

    glm::vec3 currentAngles() const;

    void ResetToFrom() override { DoUpdate(0.f, 0.f); }
    void SetToTarget() override { DoUpdate(1.f, 1.f); }
    void DoUpdate(float progress, float value) override;
    void describe(Fields& f) override;
};
