#pragma once
// A static or sliding obstacle. The builder hands it the record's speed and
// template number and starts it with play(). The stone walls (types 1 and 2)
// slide their moving part between MIN_X_DYNAMIC and MAX_X_DYNAMIC for ever,
// one leg every 1 / speed seconds, in opposite phase; a wall of speed 0 stands
// at MIN_X_DYNAMIC.
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"
#include "game/anim/ZelTweenPos.h"

class ObstacleComponent : public Component {
    GLOMER_COMPONENT(ObstacleComponent)
public:
    static constexpr glm::vec3 MIN_X_DYNAMIC{0.f, 0.f, 0.f};
    static constexpr glm::vec3 MAX_X_DYNAMIC{0.8f, 0.f, 0.f};

    float speed = 0;
    int32_t type = 0;
    Ref<ZelTweenPos> tw;
    Ref<Node> shiBi;
    Ref<Node> shiBiGo;

    void describe(Fields& f) override;
    void awake() override;

    // speed 2 of the level file means 1.33 legs per second.
    void setData(int32_t _speed, int32_t _type);
    // The leg away from the start of the wall's slide (then playBack).
    void play();
    // The leg back (then play again).
    void playBack();

    bool isWall() const { return type == 1 || type == 2; }

private:
    // One leg from `from` to `to`; then `next`.
    void slide(const glm::vec3& from, const glm::vec3& to, const ZelTweenBase::EndFn& next);
    bool reportedNoPart_ = false;
    ZelTweenBase::EndFn toPlay_;
    ZelTweenBase::EndFn toBack_;
};
