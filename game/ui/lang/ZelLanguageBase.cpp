/*
 * Registers one listener for the language event in awake and removes the same pair of object and
 * method in onDestroy.
 */
#include "game/ui/lang/ZelLanguageBase.h"

#include "game/frame/EventBroader.h"
#include "game/ui/lang/LanguageManager.h"

void ZelLanguageBase::awake() {
    // Comes first because Agree works on the control found here.
    FindTarget();
    Agree();
    EventBroader::inst().AddEvent(LanguageManager::OnLanguageChangeKey,
                                  EventBroader::Listener(this, &ZelLanguageBase::OnLanguageChange));
}

void ZelLanguageBase::onDestroy() {
    EventBroader::inst().RemoveEvent(
        LanguageManager::OnLanguageChangeKey,
        EventBroader::Listener(this, &ZelLanguageBase::OnLanguageChange));
}

void ZelLanguageBase::OnLanguageChange(const std::any&) {
    Agree();
}
