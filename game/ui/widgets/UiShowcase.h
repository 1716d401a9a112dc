#pragma once
// Drives the widget showcase scene (scenes/ui_showcase.json): fills the tab
// bar from its titles, shows one list of rows per tab, starts the countdown,
// sets the bars to sample values and lets the language drop-down switch the
// language of every localised label. Nothing in the game itself uses it.
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "game/ui/widgets/CircleAngleBar.h"
#include "game/ui/widgets/ZelCutDownBar.h"
#include "game/ui/widgets/ZelGridCenterOnChild.h"
#include "game/ui/widgets/ZelListView.h"
#include "game/ui/widgets/ZelProgressBar.h"
#include "game/ui/widgets/ZelProssBarPro.h"
#include "game/ui/widgets/ZelTab.h"

class UiShowcase : public Component {
    GLOMER_COMPONENT(UiShowcase)
public:
    Ref<ZelTab> tabs;
    Ref<ZelListView> list;
    // Per tab: the language key that names its rows ("Skins 1", "Skins 2", ...).
    std::vector<std::string> rowKeys;
    int32_t rowCount = 12;
    Ref<ZelProgressBar> percentBar;
    float percent = 0.456f;
    Ref<ZelProssBarPro> giftBar;
    float giftValue = 7.f, giftMax = 10.f;
    Ref<CircleAngleBar> circleBar;
    float circleValue = 0.7f;
    Ref<ZelCutDownBar> countdown;
    float countdownSeconds = 90.f;
    Ref<ZelGridCenterOnChild> carousel;
    Ref<Text> carouselLabel;
    Ref<Dropdown> language;

    void describe(Fields& f) override;
    void start() override;
    void update() override;

    // The rows of tab `index` (nothing for a tab that is not there).
    void ShowTab(int32_t index);

private:
    void ShowCell(int32_t index);
    void OnLanguage(int32_t index);
    bool centred_ = false;
};
