#include "game/ui/screens/GiftUIComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/progress/ItemManager.h"
#include "game/progress/SkinManager.h"
#include "game/ui/lang/LanguageManager.h"

GLOMER_REGISTER_COMPONENT(GiftUIComponent)

namespace {
void show(Component* c, bool on) {
    if (c) c->node().setActive(on);
}
}  // namespace

void GiftUIComponent::describe(Fields& f) {
    f.field("icon", icon);
    f.field("gradeBg", gradeBg);
    f.field("titleTxt", titleTxt);
    f.field("coin", coin);
    f.field("colorList", colorList);
}

void GiftUIComponent::SetData(const GiftTableData& data) {
    if (ItemManager::IsMoney(data.itemId)) {
        if (Text* t = titleTxt.get()) t->setText("+" + std::to_string(data.value));
        if (Node* c = coin.get()) c->setActive(true);
        show(icon.get(), false);
        show(gradeBg.get(), false);
    } else if (ItemManager::IsSkin(data.itemId)) {
        if (Node* c = coin.get()) c->setActive(false);
        show(icon.get(), true);
        show(gradeBg.get(), true);
        const bool effect = SkinManager::GetItemSkinType(data.itemId) != 0;
        if (Text* t = titleTxt.get())
            t->setText(LanguageManager::inst().GetTxt(effect ? "New Effect" : "New Skin"));
        if (Image* i = icon.get()) i->setSprite("skin/" + std::to_string(data.itemId));
        if (Image* bg = gradeBg.get()) {
            const Item* item = ItemManager::inst().GetItem(data.itemId);
            if (const ColorList* cl = colorList.get())
                bg->setColor(cl->GetColor(item ? item->grade : 0));
        }
    }
}
