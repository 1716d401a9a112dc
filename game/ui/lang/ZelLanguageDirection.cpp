/*
 * Sets the direction of one RectTransform from the current language, writing both outcomes so that
 * leaving a right-to-left language undoes the mirroring.
 */
#include "game/ui/lang/ZelLanguageDirection.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "game/ui/lang/LanguageManager.h"

GLOMER_REGISTER_COMPONENT(ZelLanguageDirection)

void ZelLanguageDirection::describe(Fields& f) {
    f.field("rect", rect);
}

void ZelLanguageDirection::FindTarget() {
    // A node without a RectTransform is given one here.
    if (!rect) rect = node().getOrAddComponent<RectTransform>();
}

void ZelLanguageDirection::Agree() {
    RectTransform* r = rect.get();
    if (!r) return;
    r->direction = LanguageTypes::IsRightToLeft(LanguageManager::inst().languageType())
                       ? RectTransform::Direction::RightToLeft
                       : RectTransform::Direction::LeftToRight;
}
