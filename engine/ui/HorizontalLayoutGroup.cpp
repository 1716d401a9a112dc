/*
 * Registers the row layout; its behaviour comes from the base class.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(HorizontalLayoutGroup)
