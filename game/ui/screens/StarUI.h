#pragma once
// The rate panel: a row of stars that light up to the one tapped, a rate
// button that opens the game's page in the store, and a close button. Either
// button closes the panel and switches it off (StarManager).
#include <functional>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "game/anim/ZelTweenScale.h"
#include "game/ui/screens/BasePage.h"
#include "game/ui/widgets/ZelClickComponent.h"

class StarItem : public Component {
    GLOMER_COMPONENT(StarItem)
public:
    Ref<Image> high;  // the lit star
    Ref<ZelClickComponent> btn;
    int32_t index = 0;

    void ShowLight(bool flag);
    void describe(Fields& f) override;
};

class StarUI : public BasePage {
    GLOMER_COMPONENT(StarUI)
public:
    // The game's page in the store (the entry's GoToAppStore); logged while unset.
    static inline std::function<void()> OpenStore;

    std::vector<Ref<StarItem>> stars;  // left to right
    Ref<ZelClickComponent> btnClose, btnRate;
    Ref<ZelTweenScale> tw;  // the panel's pop animation

    // Lights the stars up to `index` and unlights the rest.
    void LightTo(int32_t index);
    void closeTw();

    bool DoBackKey() override;
    void describe(Fields& f) override;

protected:
    void DoAwake() override;
    void DoShow() override;

private:
    bool closing_ = false;
};
