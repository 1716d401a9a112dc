/*
 * Keeps a row's index and data and passes its events on to the callbacks set on it.
 */
#include "game/ui/widgets/ZelListItem.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(ZelListItem)

void ZelListItem::describe(Fields& f) {
    f.field("index", index);
}

void ZelListItem::Init(int32_t i) {
    index = i;
    // A reused row takes its new index but is not initialised again.
    if (isInit) return;
    isInit = true;
    DoInit();
    if (OnInit) OnInit(this);
}

void ZelListItem::SetData(const std::any& d) {
    data = d;
    if (OnSetData) OnSetData(this, d);
}

void ZelListItem::onPointerClick(PointerEventData&) {
    if (OnClickItem) OnClickItem(this);
}
