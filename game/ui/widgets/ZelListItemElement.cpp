/*
 * Lets the scene fill two parallel lists of names and components.
 */
#include "game/ui/widgets/ZelListItemElement.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(ZelListItemElement)

void ZelListItemElement::describe(Fields& f) {
    f.field("keys", keys);
    f.field("eles", eles);
}
