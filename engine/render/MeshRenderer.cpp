/*
 * Holds asset names for a mesh, a material and a texture beside the shared objects they resolve
 * to, and is listed with RenderSystem while enabled. Names come in through the fields; awake, or
 * enabling if that happens sooner, turns them into objects. The setters replace name and object
 * together, so the two stay in step.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderAssets.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentRegistry.h"

GLOMER_REGISTER_COMPONENT(MeshRenderer)

MeshRenderer::~MeshRenderer() {
    // Covers a renderer destroyed without onDisable having run; after onDisable it is a second
    // removal.
    RenderSystem::get().remove(*this);
}

void MeshRenderer::describe(Fields& f) {
    f.field("mesh", meshName_);
    f.field("material", materialName_);
    f.field("color", color_);
    f.field("useColor", useColor_);
    f.field("mainTexture", textureName_);
}

void MeshRenderer::awake() {
    resolve();
}

void MeshRenderer::resolve() {
    RenderAssets& assets = RenderAssets::instance();
    // An object that is already set is kept, and only empty slots are looked up. A failed lookup
    // leaves null but still counts as resolved, so onEnable does not try again.
    if (!mesh_ && !meshName_.empty()) mesh_ = assets.mesh(meshName_);
    if (!material_ && !materialName_.empty()) material_ = assets.material(materialName_);
    if (!texture_ && !textureName_.empty()) texture_ = assets.texture(textureName_);
    resolved_ = true;
}

void MeshRenderer::onEnable() {
    if (!resolved_) resolve();
    RenderSystem::get().add(*this);
}

void MeshRenderer::onDisable() {
    RenderSystem::get().remove(*this);
}

void MeshRenderer::setMesh(const std::string& name) {
    meshName_ = name;
    mesh_ = name.empty() ? nullptr : RenderAssets::instance().mesh(name);
}

void MeshRenderer::setMesh(std::shared_ptr<Mesh> mesh) {
    // Registered so that a clone of this node, which copies the name, finds it.
    meshName_ = mesh ? RenderAssets::instance().registerMesh(mesh) : "";
    // Moved only now, because the registration above still needs the pointer.
    mesh_ = std::move(mesh);
}

void MeshRenderer::setMaterial(const std::string& name) {
    materialName_ = name;
    material_ = name.empty() ? nullptr : RenderAssets::instance().material(name);
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> material) {
    materialName_ = material ? RenderAssets::instance().registerMaterial(material) : "";
    material_ = std::move(material);
}

glm::vec4 MeshRenderer::color() const {
    if (useColor_) return color_;
    return material_ ? material_->color : glm::vec4(1.0f);
}

void MeshRenderer::setColor(const glm::vec4& c) {
    color_ = c;
    useColor_ = true;
}

void MeshRenderer::clearColor() {
    // Only the flag drops; color_ keeps its old value, which color() then ignores.
    useColor_ = false;
}

std::shared_ptr<Texture> MeshRenderer::mainTexture() const {
    if (texture_) return texture_;
    return material_ ? material_->mainTexture : nullptr;
}

void MeshRenderer::setMainTexture(std::shared_ptr<Texture> texture) {
    textureName_ = texture ? RenderAssets::instance().registerTexture(texture) : "";
    texture_ = std::move(texture);
}
