/*
 * Counts the mask on its node's RectTransform while enabled; a count lets several clippers share
 * one node.
 */
#include "engine/ui/RectMask2D.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

GLOMER_REGISTER_COMPONENT(RectMask2D)

void RectMask2D::onEnable() {
    ++node().getOrAddComponent<RectTransform>()->clipping;
}

void RectMask2D::onDisable() {
    if (auto* rt = node().getComponent<RectTransform>(); rt && rt->clipping > 0) --rt->clipping;
}
