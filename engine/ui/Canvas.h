#pragma once
// The root of a UI tree. It scales the portrait reference (1080 x 1920 by
// default) to the window, keeping the aspect: one canvas unit is
// min(window width / 1080, window height / 1920) window units, and the
// canvas's own rectangle covers the whole window. Canvases draw over the 3D
// scene in `sortOrder`, then in the order they were enabled.
#include "engine/scene/Component.h"

class RectTransform;

class Canvas : public Component {
    GLOMER_COMPONENT(Canvas)
public:
    int32_t sortOrder = 0;
    float referenceWidth = 1080.f;
    float referenceHeight = 1920.f;

    void describe(Fields& f) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // Window units per canvas unit, and drawable pixels per canvas unit, from the last layout.
    float scaleFactor() const { return scale_; }
    float pixelScale() const { return pixelScale_; }
    RectTransform* rectTransform() const { return rt_; }
    // A canvas inside another canvas's tree is a plain rectangle of it.
    bool isRoot() const;

private:
    friend class UiSystem;
    RectTransform* rt_ = nullptr;
    float scale_ = 0.5f;
    float pixelScale_ = 0.5f;
};
