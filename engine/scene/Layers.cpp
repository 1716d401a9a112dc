/*
 * Puts a node and its whole subtree, inactive nodes included, on one layer.
 */
#include "engine/scene/Layers.h"

#include "engine/scene/Node.h"

namespace Layers {

void setRecursively(Node& node, int layer) {
    node.setLayer(layer);
    for (const auto& child : node.children()) setRecursively(*child, layer);
}

}  // namespace Layers
