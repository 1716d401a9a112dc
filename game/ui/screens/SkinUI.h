#pragma once
// The skin screen: the ball looks and ball effects of the item table on two
// tabs, each a grid of tiles; the previewed skin with its status panel (owned,
// its price, a video); the coin balance and a video that pays coins. Owned
// skins are selected by a tap; locked ones are previewed and obtained through
// the status panel.
#include <any>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/anim/ZelTweenNumber.h"
#include "game/progress/Item.h"
#include "game/track/ColorList.h"
#include "game/ui/screens/BasePage.h"
#include "game/ui/screens/SkinStatusComponent.h"
#include "game/ui/widgets/ZelClickComponent.h"
#include "game/ui/widgets/ZelListView.h"
#include "game/ui/widgets/ZelTab.h"

class SkinUIItem;

class SkinUI : public BasePage {
    GLOMER_COMPONENT(SkinUI)
public:
    static constexpr const char* GET_ITEM = "GET_ITEM";
    static constexpr int64_t VIDEO_COINS = 500;

    Ref<Node> effPar;
    Ref<ZelTab> tab;
    Ref<SkinStatusComponent> state;
    Ref<ZelListView> list, listEffs;
    Ref<MeshRenderer> render;  // the preview ball, drawn by its own camera into the preview
    Ref<ColorList> colorList;
    Ref<ZelClickComponent> btnClose;
    Ref<Text> txtMoney;
    std::vector<Item> skins, skinsEff;
    Ref<ZelTweenNumber> twT;
    int32_t selectedId = -1;
    int32_t selectedIdEff = -1;
    Ref<ZelClickComponent> btnAddMoeny;
    std::vector<std::string> skinTitle;

    // −1 stands for the current selection.
    void fresh(int32_t itemId, int32_t itemEffId);
    // The skins of the item table the screen offers, looks and effects.
    static void BuildLists(std::vector<Item>& looks, std::vector<Item>& effects);
    // The item the status panel shows.
    int32_t previewedId() const { return previewed_; }
    int32_t previewedEffId() const { return previewedEff_; }

    bool DoBackKey() override;
    void describe(Fields& f) override;
    void onDestroy() override;

protected:
    void DoAwake() override;
    void DoShow() override;
    void DoHide() override;

private:
    void onTabChange(int32_t i);
    void fillTile(ZelListItem* row, const std::any& d, bool effect);
    void clickTile(ZelListItem* row, bool effect);
    void onGetItem(const std::any&);
    void onMoneyChange(const std::any&);
    bool effectsTab() const;
    int32_t previewed_ = -1, previewedEff_ = -1;
    bool subscribed_ = false;
};
