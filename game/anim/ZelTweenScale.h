#pragma once
// Scales its node (local scale; the space type is not used).
#include <glm/vec3.hpp>

#include "game/anim/ZelTweenBase.h"

class Node;

class ZelTweenScale : public ZelTweenBase {
    GLOMER_COMPONENT(ZelTweenScale)
public:
    glm::vec3 from{0.f};
    glm::vec3 to{0.f};

    static ZelTweenScale* Scale(Node* go, const glm::vec3& start, const glm::vec3& target,
                                float _second, EndFn onEnd = nullptr, float _delay = 0.f,
                                EaseType easeType = EaseType::Line);
    // From the node's current local scale.
    static ZelTweenScale* Scale(Node* go, const glm::vec3& target, float _second,
                                EndFn onEnd = nullptr, float _delay = 0.f,
                                EaseType easeType = EaseType::Line);
    ZelTweenScale* Scale(const glm::vec3& start, const glm::vec3& target, float _second,
                         EndFn onEnd = nullptr, float _delay = 0.f);
    ZelTweenScale* Scale(const glm::vec3& target, float _second, EndFn onEnd = nullptr,
                         float _delay = 0.f);

    void ResetToFrom() override { DoUpdate(0.f, 0.f); }
    void SetToTarget() override { DoUpdate(1.f, 1.f); }
    void DoUpdate(float progress, float value) override;
    void describe(Fields& f) override;
};
