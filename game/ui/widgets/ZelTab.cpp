/*
 * Builds the tabs from the titles and keeps one of them selected. Fresh() hands the old tabs back
 * to the pool, takes and fills new ones, wires their toggles, lays them out in one line and
 * selects the default. A selection comes either from code through SetIndexSelected or from a
 * toggle through OnToggleChange; both use setIndex to move the offset parts and then report the
 * index.
 */
#include "game/ui/widgets/ZelTab.h"

#include "engine/core/Disposers.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/track/NodePoolManager.h"

GLOMER_REGISTER_COMPONENT(ZelTab)

void ZelTab::describe(Fields& f) {
    f.field("tabindex", tabindex);
    f.field("commonBg", commonBg);
    f.field("commonForward", commonForward);
    f.field("defaultIndex", defaultIndex);
    f.enumField("dir", dir);
    f.field("elementWidth", elementWidth);
    f.field("elementHeight", elementHeight);
    f.field("space", space);
    f.field("elementSrc", elementSrc);
    f.field("titles", titles);
    f.field("group", group);
    f.field("CurSelected", CurSelected);
}

ZelTabElement* ZelTab::tab(int32_t index) const {
    if (index < 0 || size_t(index) >= tgs.size()) return nullptr;
    return tgs[size_t(index)].get();
}

void ZelTab::SetDataAndFresh(const std::vector<std::string>& list) {
    titles = list;
    Fresh();
}

void ZelTab::Fresh() {
    Node* src = elementSrc.get();
    SetActive(src, false);
    if (!group) group = node().getOrAddComponent<ToggleGroup>();
    // The resting place is read once from the template, which setIndex does not move, and serves
    // for all tabs of the bar.
    if (!isSetPosOrigin && src) {
        if (auto* e = src->getComponent<ZelTabElement>(); e && e->offsetObject) {
            posOrigin = e->offsetObject->localPosition();
            isSetPosOrigin = true;
        }
    }
    // -1 means no number yet. The number has to be settled before poolKey() is read, because tabs
    // are returned and taken under the same key.
    if (tabindex == -1) {
        tabindex = curTabIndex++;
        Disposers::add(&curTabIndex, [] { curTabIndex = 0; });
    }
    const std::string key = poolKey();
    NodePoolManager& pools = NodePoolManager::inst();
    // Old tabs go back before new ones are taken, so they can be used again at once.
    for (const Ref<ZelTabElement>& t : tgs) {
        if (ZelTabElement* e = t.get()) pools.ReturnGoPool(&e->node(), key);
    }
    tgs.clear();
    for (size_t i = 0; i < titles.size(); ++i) {
        const int32_t idx = int32_t(i);
        Node* n = src ? pools.GetGoFromPool(src, key, &node()) : nullptr;
        if (!n) continue;
        auto* e = n->getOrAddComponent<ZelTabElement>();
        e->index = idx;
        // Runs before the texts and pictures are filled in, so what it writes there is replaced
        // below, while changes to useColor or the colours still take effect.
        if (OnSetElement) OnSetElement(idx, e);
        std::string shown = GetTitleTxt ? GetTitleTxt(titles[i]) : titles[i];
        if (Text* t = e->txt.get()) t->setText(shown);
        if (Text* t = e->txt2.get()) t->setText(shown);
        if (Image* bg = e->bg.get()) {
            bg->setSprite(commonBg);
            if (e->useColor) bg->setColor(e->color);
        }
        if (Image* fw = e->forward.get()) {
            fw->setSprite(commonForward);
            if (e->useColor) fw->setColor(e->colorForward);
        }
        if (SetIconLogic) {
            if (Image* ic = e->icon.get()) SetIconLogic(idx, ic);
            if (Image* ic = e->icon2.get()) SetIconLogic(idx, ic);
        }
        if (Toggle* tg = e->toggle.get()) {
            // A pooled tab may still carry the listener and index of its last use. Clearing first
            // and adding last keeps the switch to off from reaching either the old or the new
            // listener.
            tg->onValueChanged.clear();
            tg->setIsOn(false);
            tg->setGroup(group.get());
            tg->onValueChanged.add([this, idx](bool flag) { OnToggleChange(flag, idx); });
        } else {
            Log::error("toggle == null");
        }
        tgs.emplace_back(e);
    }
    // Other layout groups would compete with the grid for the children's places.
    for (LayoutGroup* lg : node().getComponents<LayoutGroup>()) {
        if (!dynamic_cast<GridLayoutGroup*>(lg)) lg->destroy();
    }
    GridLayoutGroup* grid = node().getOrAddComponent<GridLayoutGroup>();
    glg = grid;
    grid->cellSize = {float(elementWidth), float(elementHeight)};
    grid->spacing = {float(space), float(space)};
    // One fixed row gives a horizontal bar, one fixed column a vertical one.
    grid->constraint = dir == DirType::Horizontal ? GridLayoutGroup::Constraint::FixedRowCount
                                                  : GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 1;
    grid->startAxis = dir == DirType::Horizontal ? GridLayoutGroup::Axis::Horizontal
                                                 : GridLayoutGroup::Axis::Vertical;
    SetIndexSelected(defaultIndex);
}

// An index without a tab or toggle returns before CurSelected changes or OnTabChange is called.
void ZelTab::SetIndexSelected(int32_t index) {
    setIndex(index);
    ZelTabElement* e = tab(index);
    if (!e || !e->toggle) return;
    e->toggle->setIsOn(true);
    CurSelected = index;
    if (OnTabChange) OnTabChange(index);
}

// CurSelected must still hold the previous index here, as it names the part to put back.
void ZelTab::setIndex(int32_t index) {
    ZelTabElement* now = tab(index);
    if (!now) return;
    if (ZelTabElement* before = tab(CurSelected); before && before->offsetObject)
        before->offsetObject->setLocalPosition(posOrigin);
    // Set from posOrigin rather than added to the current place, so repeated selection does not
    // pile up. Doing this after the put-back keeps the offset when the same tab is chosen again.
    if (now->offsetObject) now->offsetObject->setLocalPosition(posOrigin + now->selectedPosOffset);
}

void ZelTab::OnToggleChange(bool flag, int32_t index) {
    // A change of tab also turns the old toggle off; only the one turned on counts as a selection.
    if (!flag) return;
    setIndex(index);
    CurSelected = index;
    if (OnTabChange) OnTabChange(index);
}
