#pragma once
// A bar whose width follows `value` (0..1 of `defaultWidth`) and which keeps
// its material's "_XYRate" (height / width) up to date for the shader that
// rounds its ends.
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/scene/Ref.h"
#include "engine/ui/RectTransform.h"

class CircleAngleBar : public Component {
    GLOMER_COMPONENT(CircleAngleBar)
public:
    Ref<RectTransform> rt;
    std::string material;  // asset name of `mat`
    std::shared_ptr<Material> mat;
    int32_t defaultWidth = 0;
    float prevW = 0.f, prevH = 0.f;
    bool isInit = false;

    void describe(Fields& f) override;
    void update() override;

    float value() const { return value_; }
    void setValue(float v);
    void init();

private:
    float value_ = -1.f;
};
