/*
 * Registers the component with the engine; its behaviour is inline in the class.
 */
#include "game/ui/screens/GameDragPress.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(GameDragPress)
