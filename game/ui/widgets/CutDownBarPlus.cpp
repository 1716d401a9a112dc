/*
 * Registers the bar as a component; its own method is inline.
 */
#include "game/ui/widgets/CutDownBarPlus.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(CutDownBarPlus)
