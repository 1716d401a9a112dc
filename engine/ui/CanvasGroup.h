#pragma once
// Opacity and input over a whole UI subtree: `alpha` multiplies every graphic
// below, `interactable` off disables the controls below, `blocksRaycasts` off
// lets the pointer through to what lies underneath. Groups multiply down the
// tree unless `ignoreParentGroups`. The alpha tween fades screens with it.
#include "engine/scene/AlphaTarget.h"
#include "engine/scene/Component.h"

class CanvasGroup : public Component, public AlphaTarget {
    GLOMER_COMPONENT(CanvasGroup)
public:
    float groupAlpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    float alpha() const override { return groupAlpha; }
    void setAlpha(float a) override;
};
