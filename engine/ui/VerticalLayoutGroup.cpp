/*
 * Registers the vertical layout group as a component.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(VerticalLayoutGroup)
