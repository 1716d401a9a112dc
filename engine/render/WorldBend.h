#pragma once
// The world-bend controller: two values that bend everything drawn with a
// bending material. At distance d ahead of the camera (past `bendStart`) a
// vertex moves sideways by bendX * bendScale * d^2 and up by
// bendY * bendScale * d^2, so with a negative bendY the far track drops over
// the horizon. Game code reads and writes the two values at any time; the
// next frame drawn shows them. The first enabled controller is used.
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

class WorldBend : public Component {
    GLOMER_COMPONENT(WorldBend)
public:
    float bendX = 0.0f;  // sideways
    float bendY = 0.0f;  // vertical
    float bendStart = 0.0f;
    float bendScale = 0.001f;

    ~WorldBend() override;
    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    float sideways() const { return bendX; }
    float vertical() const { return bendY; }
    void setSideways(float v) { bendX = v; }
    void setVertical(float v) { bendY = v; }

    BendSettings settings() const { return {bendX, bendY, bendStart, bendScale}; }

    // The controller in use, or null.
    static WorldBend* active();
};
