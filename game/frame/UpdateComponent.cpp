/*
 * Registers UpdateComponent with the component registry; its behaviour is in the header.
 */
#include "game/frame/UpdateComponent.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(UpdateComponent)
