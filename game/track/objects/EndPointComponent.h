#pragma once
// Marks the end gate of a level.
#include "engine/scene/Ref.h"

class EndPointComponent : public Component {
    GLOMER_COMPONENT(EndPointComponent)
};
