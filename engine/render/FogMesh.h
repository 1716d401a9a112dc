#pragma once
// The scene's fog. It sits on the fog mesh (a backdrop in front of the camera,
// drawn with a fog material) next to that mesh's MeshRenderer. When the
// renderer's material carries fog settings ("sceneFog" in the material file),
// they are the fog of the scene, so swapping the fog mesh's material at run
// time (MeshRenderer::setMaterial) changes the backdrop and the fog together.
// Otherwise the fields below are. Without a FogMesh the scene has no fog.
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

class MeshRenderer;

class FogMesh : public Component {
    GLOMER_COMPONENT(FogMesh)
public:
    bool fogOn = true;
    glm::vec4 fogColor{0.85f, 0.92f, 1.0f, 1.0f};
    float fogStart = 30.0f;
    float fogEnd = 120.0f;

    ~FogMesh() override;
    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    FogSettings settings() const;
    MeshRenderer* renderer() const;
};
