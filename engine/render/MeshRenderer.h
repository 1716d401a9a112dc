#pragma once
// Draws a mesh with a material at its node. The material is shared with every
// renderer that names it; `setColor` gives this renderer its own colour
// without copying the material, and `setMainTexture` its own picture (for
// example a ball skin). Renderers with the same mesh, material and texture are
// drawn together in one instanced call, whatever their colours.
//
// Fields: "mesh" (a built-in or mesh file name, see RenderAssets), "material"
// (asset name), "color" with "useColor" (the override), "mainTexture" (texture
// asset name of the override, "" for none).
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorTarget.h"
#include "engine/scene/Component.h"

class MeshRenderer : public Component, public ColorTarget {
    GLOMER_COMPONENT(MeshRenderer)
public:
    ~MeshRenderer() override;
    void describe(Fields& f) override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(const std::string& name);
    void setMesh(std::shared_ptr<Mesh> mesh);

    // The shared material (null when the asset is missing; the renderer then
    // draws magenta).
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(const std::string& name);
    void setMaterial(std::shared_ptr<Material> material);

    // The colour drawn: the override when set, else the material's.
    glm::vec4 color() const override;
    void setColor(const glm::vec4& c) override;
    void clearColor();
    bool hasColorOverride() const { return useColor_; }

    // The texture drawn: the override when set, else the material's main texture.
    std::shared_ptr<Texture> mainTexture() const;
    void setMainTexture(std::shared_ptr<Texture> texture);
    bool hasTextureOverride() const { return texture_ != nullptr; }
    const Texture* textureOverride() const { return texture_.get(); }

    // Index in the render system's list (kept by the system).
    size_t registryIndex = SIZE_MAX;

private:
    void resolve();
    std::string meshName_ = "box";
    std::string materialName_;
    std::string textureName_;
    glm::vec4 color_{1.0f};
    bool useColor_ = false;
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Texture> texture_;
    bool resolved_ = false;
};
