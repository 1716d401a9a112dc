#pragma once
// Marks a node whose colliders look for trigger contacts with the colliders of
// other nodes. A kinematic body is moved by the game, never by the physics.
#include "engine/scene/Component.h"

class Body : public Component {
    GLOMER_COMPONENT(Body)
public:
    bool isKinematic = true;

    void describe(Fields& f) override { f.field("isKinematic", isKinematic); }
    void onEnable() override;
    void onDisable() override;
};
