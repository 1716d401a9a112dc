/*
 * Hands enable changes and destruction on to the scene; the flag is stored first, so the scene
 * sees the new state.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Scene::get().componentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && node_ && node_->activeInHierarchy();
}

void Component::destroy() {
    Scene::get().destroy(*this);
}
