#pragma once
// Carried by every node of the track pools: the id under which the pool knows it.
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"

namespace Rundle {

class NodePoolUnit : public Component {
    GLOMER_COMPONENT(NodePoolUnit)
public:
    // -1 until the node is registered under a key. Not a described field on purpose:
    // a clone of a pooled node must never share its source's id.
    int32_t id = -1;
    // In its pool's free queue: given back and not taken since (saves searching the queue).
    bool free = false;
    // The registry entry of the key it was registered under (NodePoolManager::dics).
    const void* registry = nullptr;
    // The key giveBack returns the node under (a key that outlives the node).
    const std::string* backKey = nullptr;

    // Gives the node back to its pool under backKey: a timer's callback that allocates nothing.
    void giveBack();
};

}  // namespace Rundle
