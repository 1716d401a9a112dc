/*
 * Publishes the fit modes through the node's RectTransform while the component is enabled.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

GLOMER_REGISTER_COMPONENT(ContentSizeFitter)

void ContentSizeFitter::describe(Fields& f) {
    f.enumField("horizontalFit", horizontalFit);
    f.enumField("verticalFit", verticalFit);
}

void ContentSizeFitter::onEnable() {
    node().getOrAddComponent<RectTransform>()->fitter = this;
}

void ContentSizeFitter::onDisable() {
    // The slot is cleared only while it still names this fitter, so a later one stays in place.
    if (auto* rt = node().getComponent<RectTransform>(); rt && rt->fitter == this)
        rt->fitter = nullptr;
}
