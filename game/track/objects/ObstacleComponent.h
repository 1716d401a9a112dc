#pragma once
// A static or sliding obstacle. The builder hands it the record's speed and
// template number and starts it with play(). The stone walls (types 1 and 2)
// slide their moving part between MIN_X_DYNAMIC and MAX_X_DYNAMIC; the slide
// itself is run by the obstacle behaviour, which starts from the end set here.
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/scene/Ref.h"

class ObstacleComponent : public Component {
    GLOMER_COMPONENT(ObstacleComponent)
public:
    static constexpr glm::vec3 MIN_X_DYNAMIC{0.f, 0.f, 0.f};
    static constexpr glm::vec3 MAX_X_DYNAMIC{0.8f, 0.f, 0.f};

    float speed = 0;
    int32_t type = 0;
    Ref<Node> shiBi;
    Ref<Node> shiBiGo;

    void describe(Fields& f) override;

    // speed 2 of the level file means 1.33 legs per second.
    void setData(int32_t _speed, int32_t _type);
    // Puts the moving part of a wall at the start of its slide.
    void play();

    bool isWall() const { return type == 1 || type == 2; }
};
