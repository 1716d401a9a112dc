/*
 * Looks the key up through LanguageManager and hands the text to the TextTarget it was given or
 * found on its node.
 */
#include "game/ui/lang/ZelLanguageComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/ui/lang/LanguageManager.h"

GLOMER_REGISTER_COMPONENT(ZelLanguageComponent)

void ZelLanguageComponent::describe(Fields& f) {
    f.field("key", key);
    f.field("txt", txt);
}

void ZelLanguageComponent::FindTarget() {
    if (!txt) txt = node().getComponent<TextTarget>();
}

void ZelLanguageComponent::Agree() {
    const std::string text = LanguageManager::inst().GetTxt(key);
    if (key.empty()) return;  // GetTxt has logged the label without a key
    // Without a target there is nothing to write to and the text is dropped.
    if (TextTarget* t = txt.get()) t->setText(text);
}
