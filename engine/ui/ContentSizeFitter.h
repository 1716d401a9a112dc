#pragma once
// Sizes its own rectangle to what it holds: the preferred size of its layout
// group, or of its graphic (a label's text, a picture's native size), along
// each axis that is not `Unconstrained`.
#include "engine/scene/Component.h"

class ContentSizeFitter : public Component {
    GLOMER_COMPONENT(ContentSizeFitter)
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;
};
