#include "game/ui/lang/ZelLanguageComponent.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/frame/EventBroader.h"
#include "game/ui/lang/LanguageManager.h"

GLOMER_REGISTER_COMPONENT(ZelLanguageComponent)

void ZelLanguageComponent::describe(Fields& f) {
    f.field("key", key);
    f.field("txt", txt);
}

void ZelLanguageComponent::awake() {
    if (!txt) txt = node().getComponent<TextTarget>();
    Agree();
    EventBroader::inst().AddEvent(
        LanguageManager::OnLanguageChangeKey,
        EventBroader::Listener(this, &ZelLanguageComponent::OnLanguageChange));
}

void ZelLanguageComponent::onDestroy() {
    EventBroader::inst().RemoveEvent(
        LanguageManager::OnLanguageChangeKey,
        EventBroader::Listener(this, &ZelLanguageComponent::OnLanguageChange));
}

void ZelLanguageComponent::OnLanguageChange(const std::any&) {
    Agree();
}

void ZelLanguageComponent::Agree() {
    const std::string text = LanguageManager::inst().GetTxt(key);
    if (key.empty()) return;  // GetTxt has logged the label without a key
    if (TextTarget* t = txt.get()) t->setText(text);
}
