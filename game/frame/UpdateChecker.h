#pragma once
// Base of components whose work runs every checkTime frames while open.
#include "engine/scene/Ref.h"

class UpdateChecker : public Component {
    GLOMER_COMPONENT(UpdateChecker)
public:
    Ref<Node> selfTf;
    int32_t checkTime = 4;  // frames; below 1 counts as 1
    bool isOpen = false;
    int32_t curTime = 0;

    void describe(Fields& f) override;
    void update() override;

    void open();
    void stop();

    virtual void doUpdate() {}
    virtual void doStop() {}
    virtual void doOpen() {}
};
