#pragma once
// A node group that scales each node from `start` to `end` (local scale).
#include <glm/vec3.hpp>

#include "game/anim/TweenGroupBase.h"

class TweenGroupScale : public TweenGroupBase {
    GLOMER_COMPONENT(TweenGroupScale)
public:
    glm::vec3 start{0.f};
    glm::vec3 end{0.f};

    void excuteTween(Node* obj, bool isEnd, int32_t ind) override;
    void excuteStart(Node* obj) override;
    void describe(Fields& f) override;
};
