/*
 * Registers a marker component that has no state or behaviour of its own.
 */
#include "game/track/objects/EndPointComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(EndPointComponent)
