#pragma once
// Moves the world bend smoothly to a new random target. setCurve() is not
// called by the game's code; it is there for controls and animation events
// placed in the scene. Without it the bend keeps the values set on the
// controller in the scene.
#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

class WorldBend;

class CurveMgr : public Component {
    GLOMER_COMPONENT(CurveMgr)
public:
    static inline CurveMgr* inst = nullptr;

    glm::vec2 curveX{-2.0f, -2.0f};  // range of the target sideways bend
    glm::vec2 curveY{-2.0f, 2.0f};   // range of the target vertical bend
    float curveStep = 0.01f;         // share of the remaining way covered per frame
    bool isOpen = false;
    glm::vec2 curveCur{0.0f};
    glm::vec2 targetCur{0.0f};

    void describe(Fields& f) override;
    void awake() override;
    void onDestroy() override;
    void update() override;

    void setCurve();

private:
    static WorldBend* controller();
};
