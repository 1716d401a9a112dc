/*
 * Keeps a bend controller known to the render system while it is enabled. The destructor also
 * removes it, so remove can run twice for one controller: after onDisable and at deletion.
 */
#include "engine/render/WorldBend.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(WorldBend)

WorldBend::~WorldBend() {
    RenderSystem::get().remove(*this);
}

void WorldBend::describe(Fields& f) {
    f.field("bendX", bendX);
    f.field("bendY", bendY);
    f.field("bendStart", bendStart);
    f.field("bendScale", bendScale);
}

void WorldBend::onEnable() {
    RenderSystem::get().add(*this);
}
void WorldBend::onDisable() {
    RenderSystem::get().remove(*this);
}

WorldBend* WorldBend::active() {
    return RenderSystem::get().worldBend();
}
