/*
 * Lists the component with the render system while it is enabled, and answers settings() from the
 * neighbouring renderer's material or else from its own fields.
 */
#include "engine/render/FogMesh.h"

#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"

GLOMER_REGISTER_COMPONENT(FogMesh)

FogMesh::~FogMesh() {
    // Repeats the removal in onDisable(), so a component destroyed while enabled does not stay
    // listed.
    RenderSystem::get().remove(*this);
}

void FogMesh::describe(Fields& f) {
    f.field("fogOn", fogOn);
    f.field("fogColor", fogColor);
    f.field("fogStart", fogStart);
    f.field("fogEnd", fogEnd);
}

void FogMesh::onEnable() {
    RenderSystem::get().add(*this);
}
void FogMesh::onDisable() {
    RenderSystem::get().remove(*this);
}

MeshRenderer* FogMesh::renderer() const {
    return getComponent<MeshRenderer>();
}

FogSettings FogMesh::settings() const {
    if (const MeshRenderer* r = renderer(); r && r->material() && r->material()->sceneFog) {
        return *r->material()->sceneFog;
    }
    return {fogOn, glm::vec3(fogColor), fogStart, fogEnd};
}
