/*
 * Fills two grids of skins, previews one look and one effect, and passes the previewed item of the
 * open tab to the status panel. DoAwake builds the item lists and hooks the widgets and events;
 * after that, tab changes, taps and obtained skins all end in fresh, which refills the visible
 * grid and redraws the preview. selectedId and selectedIdEff hold the marked tiles, previewed_ and
 * previewedEff_ the items on display. A caller sets the marks before calling fresh, because the
 * tiles read them while they are filled.
 */
#include "game/ui/screens/SkinUI.h"

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Node.h"
#include "game/ads/AdsManager.h"
#include "game/device/AssetManager.h"
#include "game/frame/EventBroader.h"
#include "game/frame/EventKey.h"
#include "game/progress/ItemList.h"
#include "game/progress/ItemManager.h"
#include "game/progress/Ledger.h"
#include "game/progress/MoneyMananger.h"
#include "game/progress/SkinManager.h"
#include "game/track/GameSceneMgr.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/screens/GameUI.h"
#include "game/ui/screens/SkinUIItem.h"
#include "game/ui/screens/UIManager.h"
#include "game/ui/screens/UITools.h"

GLOMER_REGISTER_COMPONENT(SkinUI)

namespace {
// An item id is its base plus the skin id that SkinManager keeps per kind: look 4 is item 10004,
// effect 3 is item 11003.
constexpr int32_t kLookBase = 10000;
constexpr int32_t kEffBase = 11000;

bool isActive(const Ref<ZelListView>& l) {
    const ZelListView* v = l.get();
    return v && v->node().activeSelf();
}
void setShown(const Ref<ZelListView>& l, bool on) {
    if (ZelListView* v = l.get()) v->node().setActive(on);
}
}  // namespace

void SkinUI::describe(Fields& f) {
    BasePage::describe(f);
    f.field("effPar", effPar);
    f.field("tab", tab);
    f.field("state", state);
    f.field("list", list);
    f.field("listEffs", listEffs);
    f.field("render", render);
    f.field("colorList", colorList);
    f.field("btnClose", btnClose);
    f.field("txtMoney", txtMoney);
    f.field("twT", twT);
    f.field("btnAddMoeny", btnAddMoeny);
    f.field("skinTitle", skinTitle);
}

// Table order is kept within each list, and a skin of any kind other than None or Eff lands in
// neither. Clearing first lets the same vectors be passed again without doubled rows.
void SkinUI::BuildLists(std::vector<Item>& looks, std::vector<Item>& effects) {
    looks.clear();
    effects.clear();
    for (const Item& row : ItemList::list()) {
        if (row.isShow != 1) continue;
        // Only skins of a kind the game has: a coin grant or a stray row is no tile.
        if (!ItemManager::IsSkin(row.id)) continue;
        const int32_t kind = SkinManager::GetItemSkinType(row.id);
        if (kind == static_cast<int32_t>(SkinType::None)) {
            looks.push_back(row);
        } else if (kind == static_cast<int32_t>(SkinType::Eff)) {
            effects.push_back(row);
        }
    }
}

void SkinUI::DoAwake() {
    // This is a single callback slot, not a subscriber list, so onDestroy has to empty it: the
    // lambda holds this.
    LanguageManager::inst().OnLanguageChange = [this] {
        if (ZelTab* t = tab.get()) t->SetDataAndFresh(skinTitle);
    };
    if (ZelTab* t = tab.get()) {
        t->OnTabChange = [this](int32_t i) { onTabChange(i); };
        t->SetDataAndFresh(skinTitle);
    }
    EventBroader::inst().AddEvent(GET_ITEM, EventBroader::Listener(this, &SkinUI::onGetItem));
    EventBroader::inst().AddEvent(EventKey::OnMoneyChange,
                                  EventBroader::Listener(this, &SkinUI::onMoneyChange));
    subscribed_ = true;
    // The rows are copied once here. What can change later, such as ownership and selection, is
    // asked of SkinManager each time a tile is filled.
    BuildLists(skins, skinsEff);
    if (ZelListView* l = list.get()) {
        // The last argument tells the shared handlers which grid a tile belongs to: false for
        // looks, true for effects.
        l->OnItemClick = [this](ZelListItem* r) { clickTile(r, false); };
        l->OnItemSetData = [this](ZelListItem* r, const std::any& d) { fillTile(r, d, false); };
    }
    if (ZelListView* l = listEffs.get()) {
        l->OnItemClick = [this](ZelListItem* r) { clickTile(r, true); };
        l->OnItemSetData = [this](ZelListItem* r, const std::any& d) { fillTile(r, d, true); };
    }
    if (ZelClickComponent* b = btnClose.get()) b->OnClick = [this](Node*) { Hide(); };
    if (ZelClickComponent* b = btnAddMoeny.get()) {
        b->OnClick = [](Node*) {
            UITools::LookAdsDo(1, [] {
                // The op is declared before the coins are added so that it is alive while the
                // balance changes.
                Ledger::Op op("video", VIDEO_COINS);
                MoneyMananger::inst().AddMoney(VIDEO_COINS, 1, true);
            });
        };
    }
}

void SkinUI::onDestroy() {
    // The exists() checks keep teardown from reaching for a singleton that is already gone. A
    // listener is removed by the same object and method it was added with.
    if (subscribed_ && EventBroader::exists()) {
        EventBroader::inst().RemoveEvent(GET_ITEM,
                                         EventBroader::Listener(this, &SkinUI::onGetItem));
        EventBroader::inst().RemoveEvent(EventKey::OnMoneyChange,
                                         EventBroader::Listener(this, &SkinUI::onMoneyChange));
    }
    if (LanguageManager::exists()) LanguageManager::inst().OnLanguageChange = nullptr;
}

void SkinUI::DoShow() {
    AdsManager::inst().HideBanner();
    selectedId = selectedIdEff = -1;
    // A count still running from an earlier balance change would overwrite the text set on the
    // next line.
    if (ZelTweenNumber* t = twT.get()) t->Stop();
    if (Text* t = txtMoney.get()) t->setText(std::to_string(MoneyMananger::inst().GetMoney(1)));
    if (ZelTab* t = tab.get()) {
        t->SetIndexSelected(0);
    } else {
        onTabChange(0);
    }
}

void SkinUI::DoHide() {
    UIManager* ui = UIManager::inst.get();
    if (GameUI* g = ui ? ui->gameUI.get() : nullptr) g->CheckAndShowBanner();
}

bool SkinUI::DoBackKey() {
    if (!IsShowing()) return false;
    Hide();
    return true;
}

// Without a tab widget, the visible grid tells which tab is open.
bool SkinUI::effectsTab() const {
    const ZelTab* t = tab.get();
    return t ? t->CurSelected == 1 : isActive(listEffs);
}

void SkinUI::onTabChange(int32_t i) {
    if (i != 0 && i != 1) return;
    selectedId = selectedIdEff = -1;
    // Visibility is switched before fresh, which fills just the active grids and may read them
    // through effectsTab.
    setShown(list, i == 0);
    setShown(listEffs, i == 1);
    fresh(-1, -1);
}

// Passing a locked item's id previews it without selecting it; the other argument stays -1, so
// that half of the preview shows what the player wears. For example, fresh(-1, 11003) shows the
// current look with effect 11003.
void SkinUI::fresh(int32_t itemId, int32_t itemEffId) {
    if (isActive(list)) list->SetData(skins);
    if (isActive(listEffs)) listEffs->SetData(skinsEff);
    SkinManager& sm = SkinManager::inst();
    // The look.
    previewed_ = itemId == -1 ? sm.GetCurSkinId(SkinType::None) + kLookBase : itemId;
    // The preview ball wears it as its own texture: the material is shared with the ball in play.
    if (MeshRenderer* r = render.get()) {
        if (GameSceneMgr::exists()) {
            if (auto tex = GameSceneMgr::inst().GetMateria(previewed_)) r->setMainTexture(tex);
        }
    }
    // The effect: the old ones go, last first.
    previewedEff_ = itemEffId == -1 ? sm.GetCurSkinId(SkinType::Eff) + kEffBase : itemEffId;
    if (Node* par = effPar.get()) {
        const auto& kids = par->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) (*it)->destroy();
        // Effect 0 gives exactly 11000 and means no effect, so nothing is loaded; 11003 loads
        // "skinEffs/11003".
        if (previewedEff_ > kEffBase) {
            // Seen by the preview's camera alone, not by the world's.
            if (Node* e = AssetManager::inst().Load<Node>(
                    "skinEffs/" + std::to_string(previewedEff_), true, par))
                Layers::setRecursively(*e, Layers::kUI);
        }
    }
    const bool eff = effectsTab();
    if (SkinStatusComponent* s = state.get()) {
        // An id with no row in the item table leaves the panel on its previous item.
        if (const Item* row = ItemManager::inst().GetItem(eff ? previewedEff_ : previewed_))
            s->SetData(*row);
    }
}

void SkinUI::fillTile(ZelListItem* row, const std::any& d, bool effect) {
    auto* tile = dynamic_cast<SkinUIItem*>(row);
    const Item* item = std::any_cast<Item>(&d);
    if (!tile || !item) return;
    SkinManager& sm = SkinManager::inst();
    tile->SetLock(!sm.IsUnlock(item->id));
    int32_t& sel = effect ? selectedIdEff : selectedId;
    // sel is a reference, so the first tile filled after a reset writes the current skin's item id
    // into the member, and the tiles after it compare against that same id.
    if (sel == -1) sel = sm.GetCurSkinItemId(effect ? SkinType::Eff : SkinType::None);
    tile->SetSelected(sel == item->id);
    tile->SetShowVideo(false);
    if (Image* i = tile->icon.get()) i->setSprite("skin/" + std::to_string(item->id));
    if (Image* b = tile->bg.get()) {
        if (const ColorList* cl = colorList.get()) b->setColor(cl->GetColor(item->grade));
    }
}

// An owned skin is made current before fresh(-1, -1), which reads the current skin back from
// SkinManager; the other order would preview the old one. A locked skin moves the mark and the
// preview, while the current skin stays.
void SkinUI::clickTile(ZelListItem* row, bool effect) {
    const Item* item = row ? std::any_cast<Item>(&row->data) : nullptr;
    if (!item) return;
    // The id is taken by value because item points into the row's data, and fresh fills the rows
    // anew.
    const int32_t id = item->id;
    SkinManager& sm = SkinManager::inst();
    if (effect) {
        selectedIdEff = id;
        if (sm.IsUnlock(id)) {
            Ledger::Op op("select", 0, id);
            sm.SetCurSkin(SkinType::Eff, SkinManager::GetItemSkinId(id), true);
            fresh(-1, -1);
        } else {
            fresh(-1, id);
        }
    } else {
        selectedId = id;
        if (sm.IsUnlock(id)) {
            Ledger::Op op("select", 0, id);
            sm.SetCurSkin(SkinType::None, SkinManager::GetItemSkinId(id), true);
            fresh(-1, -1);
        } else {
            fresh(id, -1);
        }
    }
}

// Dropping both marks makes the tiles and the preview follow whatever SkinManager now reports as
// current.
void SkinUI::onGetItem(const std::any&) {
    selectedId = selectedIdEff = -1;
    fresh(-1, -1);
}

void SkinUI::onMoneyChange(const std::any&) {
    const int64_t coins = MoneyMananger::inst().GetMoney(1);
    if (ZelTweenNumber* t = twT.get()) {
        // The balance shown runs to the new value over half a second; without a tween the text is
        // set at once.
        t->To(static_cast<float>(coins), 0.5f);
    } else if (Text* x = txtMoney.get()) {
        x->setText(std::to_string(coins));
    }
    // The buy button follows the balance.
    if (SkinStatusComponent* s = state.get()) s->fresh();
}
