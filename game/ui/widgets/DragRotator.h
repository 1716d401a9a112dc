#pragma once
// Turns a target by dragging (horizontal drags about y, vertical about x),
// and spins it slowly by itself while it is not dragged (a skin preview).
#include "engine/scene/Ref.h"
#include "game/ui/widgets/DragElement.h"

class DragRotator : public Component {
    GLOMER_COMPONENT(DragRotator)
public:
    Ref<DragElement> dragger;
    bool isDown = false;
    float Xspeed = 0.2f;
    float Yspeed = 0.f;
    float selfRotSpeedX = 0.f;
    float selfRotSpeedY = 0.3f;
    Ref<Node> target;

    void describe(Fields& f) override;
    void awake() override;
    void update() override;
};
