#pragma once
// The status panel of the skin the skin screen previews: owned, not to be had
// here, its price (with a buy button enabled while it is affordable) or a
// video that unlocks it, by the skin's grade.
#include <optional>

#include "engine/scene/Ref.h"
#include "engine/ui/Text.h"
#include "game/progress/Item.h"
#include "game/ui/widgets/ZelClickComponent.h"

class SkinStatusComponent : public Component {
    GLOMER_COMPONENT(SkinStatusComponent)
public:
    Ref<Node> has, no, money, video;
    Ref<Text> txtMoney;
    Ref<ZelClickComponent> buyBtn, btnMoney, videoBtn;
    std::optional<Item> data;

    void SetData(const Item& item);
    // Shows the panel's state for `data` again (a balance or video change).
    void fresh();
    // The previewed skin becomes the player's: one more of its item, selected, announced.
    void unlock();

    void describe(Fields& f) override;

protected:
    void awake() override;
};
