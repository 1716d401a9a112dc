#include "game/ui/lang/ZelLanguageComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/ui/lang/LanguageManager.h"

GLOMER_REGISTER_COMPONENT(ZelLanguageComponent)

void ZelLanguageComponent::describe(Fields& f) {
    f.field("key", key);
    f.field("txt", txt);
    f.field("ltrAlignment", ltrAlignment);
}

void ZelLanguageComponent::FindTarget() {
    if (!txt) txt = node().getComponent<TextTarget>();
}

void ZelLanguageComponent::Agree() {
    const std::string text = LanguageManager::inst().GetTxt(key);
    if (key.empty()) return;  // GetTxt has logged the label without a key
    if (TextTarget* t = txt.get()) t->setText(text);
    MirrorAlignment();
}

void ZelLanguageComponent::MirrorAlignment() {
    Text* label = dynamic_cast<Text*>(txt.component());
    if (!label) return;
    if (ltrAlignment < 0) ltrAlignment = static_cast<int32_t>(label->alignment);
    // Anchors run row by row: left, centre, right.
    const bool startAligned = ltrAlignment % 3 == 0;
    const bool rtl = LanguageTypes::IsRightToLeft(LanguageManager::inst().languageType());
    label->alignment =
        static_cast<Text::Anchor>(startAligned && rtl ? ltrAlignment + 2 : ltrAlignment);
}
