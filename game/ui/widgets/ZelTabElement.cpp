/*
 * Names a tab's parts, offset and colours as fields; the tab bar tests the references before use,
 * so a template may leave parts out.
 */
#include "game/ui/widgets/ZelTabElement.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(ZelTabElement)

void ZelTabElement::describe(Fields& f) {
    f.field("bg", bg);
    f.field("forward", forward);
    f.field("txt", txt);
    f.field("txt2", txt2);
    // ZelTab::Fresh overwrites this with the title's position in the list.
    f.field("index", index);
    f.field("toggle", toggle);
    f.field("icon", icon);
    f.field("icon2", icon2);
    f.field("selectedPosOffset", selectedPosOffset);
    f.field("offsetObject", offsetObject);
    f.field("useColor", useColor);
    f.field("color", color);
    f.field("colorForward", colorForward);
}
