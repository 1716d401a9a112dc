#pragma once
// Shows one gift of the gift table: coins (the amount and the coin picture)
// or a skin (its picture on a background of its grade's colour, titled as a
// new skin or a new effect).
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/GiftTableData.h"
#include "game/track/ColorList.h"

class GiftUIComponent : public Component {
    GLOMER_COMPONENT(GiftUIComponent)
public:
    Ref<Image> icon;
    Ref<Image> gradeBg;
    Ref<Text> titleTxt;
    Ref<Node> coin;
    Ref<ColorList> colorList;

    void SetData(const GiftTableData& data);

    void describe(Fields& f) override;
};
