#pragma once
// Carried by every node of the track pools: the id under which the pool knows it.
#include <cstdint>

#include "engine/scene/Component.h"

namespace Rundle {

class NodePoolUnit : public Component {
    GLOMER_COMPONENT(NodePoolUnit)
public:
    // -1 until the node is registered under a key. Not a described field on purpose:
    // a clone of a pooled node must never share its source's id.
    int32_t id = -1;
};

}  // namespace Rundle
