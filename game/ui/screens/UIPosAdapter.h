#pragma once
// Moves a top-anchored rectangle down on tall screens (20:9 and longer), so
// that a top bar clears a notch or a rounded corner: its top edge sits
// `adpateTop` below its anchor there and `normalTop` below elsewhere. Runs
// once each time it is enabled.
#include <cstdint>

#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

class UIPosAdapter : public Component {
    GLOMER_COMPONENT(UIPosAdapter)
public:
    bool isOnlyIos = true;  // set: every device counts as normal
    int32_t normalTop = 0;
    int32_t adpateTop = 80;
    float needAdpateWHRate = 0.5f;  // stored; the test uses 0.5
    Ref<RectTransform> target;      // own rectangle when empty
    bool isSeted = false;

    // Whether a screen of this size needs the adaptation (short side / long side <= 0.5).
    static bool IsTallScreen(float width, float height);

    void describe(Fields& f) override;
    void onEnable() override;
    void update() override;
    void Adapter();
};
