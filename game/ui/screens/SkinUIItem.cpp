/*
 * Draws the state of one skin tile and unlocks its skin after a video. The setters are called from
 * SkinUI::fillTile on each refill and look nothing up themselves. An unlock is broadcast as
 * GET_ITEM, which makes the skin screen refresh.
 */
#include "game/ui/screens/SkinUIItem.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/frame/EventBroader.h"
#include "game/progress/Item.h"
#include "game/progress/ItemManager.h"
#include "game/progress/Ledger.h"
#include "game/progress/SkinManager.h"
#include "game/ui/screens/SkinUI.h"
#include "game/ui/screens/UITools.h"

GLOMER_REGISTER_COMPONENT(SkinUIItem)

void SkinUIItem::describe(Fields& f) {
    ZelListItem::describe(f);
    f.field("beSelected", beSelected);
    f.field("icon", icon);
    f.field("unLockIcon", unLockIcon);
    f.field("bg", bg);
    f.field("lockColor", lockColor);
    f.field("btnVideo", btnVideo);
}

void SkinUIItem::DoInit() {
    if (ZelClickComponent* b = btnVideo.get()) {
        b->OnClick = [this](Node*) {
            // The item is read at the tap, not in DoInit, because a refill can give the tile
            // another skin.
            const Item* d = std::any_cast<Item>(&data);
            if (!d) return;
            const int32_t id = d->id;
            // Capturing the id alone lets the reward arrive after the tile has been refilled or
            // destroyed.
            UITools::LookAdsDo(2, [id] {
                if (SkinManager::inst().IsUnlock(id)) return;
                Ledger::Op op("unlock", 0, id);
                if (SkinManager::inst().UnlockSkin(id))
                    EventBroader::inst().BroadEvent(SkinUI::GET_ITEM, int32_t{id});
            });
        };
    }
}

void SkinUIItem::SetLock(bool lock) {
    if (Image* u = unLockIcon.get()) u->node().setActive(lock);
    // White, with all four components 1, replaces the lock tint once the skin is owned.
    if (Image* i = icon.get()) i->setColor(lock ? lockColor : glm::vec4(1.f));
}

void SkinUIItem::SetSelected(bool flag) {
    if (Node* n = beSelected.get()) n->setActive(flag);
}

void SkinUIItem::SetShowVideo(bool flag) {
    if (ZelClickComponent* b = btnVideo.get()) b->node().setActive(flag);
}
