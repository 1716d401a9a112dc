#pragma once
// The display layers a node can be on, by name: bit n of a camera's culling
// mask sees layer n. The world is on "Default"; "UI" holds the little stages
// that screens show through a render target (a preview ball), which only the
// cameras drawing those targets see.
class Node;

namespace Layers {
constexpr int kDefault = 0;
constexpr int kUI = 5;
constexpr int kCount = 32;

// The node and everything under it.
void setRecursively(Node& node, int layer);
}  // namespace Layers
