#pragma once
// A progress bar (a slider, or a picture's fill amount) with a label showing
// max x value and a suffix ("45%"); it can glide to a new value.
#include <functional>
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class ZelProgressBar : public Component {
    GLOMER_COMPONENT(ZelProgressBar)
public:
    static inline std::function<std::string(const std::string&)> GetSuffixTxt;

    Ref<Slider> slider;
    Ref<Image> sliderImg;
    Ref<Text> txt;
    bool canDrag = false;
    bool isInt = true;
    int32_t max = 100;
    std::string suffix = "%";
    std::function<void(float)> OnTweenEnd;

    void describe(Fields& f) override;
    void awake() override;

    float value() const;
    void setValue(float v);
    void freshTxt(float val);
    // Glides from the current value to `value` in `time` seconds (linear).
    void TweenTo(float value, float time);
};
