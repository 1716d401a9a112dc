#include "engine/physics/Body.h"

#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(Body)
