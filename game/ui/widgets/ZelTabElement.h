#pragma once
// One tab of a tab bar: its pictures, labels, toggle and the part that moves
// when it is selected. Set up on the tab template; `index` is given by the bar.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class ZelTabElement : public Component {
    GLOMER_COMPONENT(ZelTabElement)
public:
    Ref<Image> bg, forward;
    Ref<Text> txt, txt2;
    int32_t index = 0;
    Ref<Toggle> toggle;
    Ref<Image> icon, icon2;
    glm::vec3 selectedPosOffset{0.f};
    Ref<Node> offsetObject;
    bool useColor = false;
    glm::vec4 color{1.f};
    glm::vec4 colorForward{1.f};

    void describe(Fields& f) override;
};
