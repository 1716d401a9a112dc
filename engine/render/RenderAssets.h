#pragma once
// Meshes, materials, textures and clip sets by asset name, loaded once from
// the asset folder (Assets) and shared.
//   mesh:      a built-in name ("box", "plane@16", see MeshBuilder) or a mesh
//              file "meshes/rock" -> <root>/meshes/rock.json
//   material:  "materials/coin" -> <root>/materials/coin.json
//   texture:   "textures/ball0" -> <root>/textures/ball0.png (or .jpg)
//   animation: "anims/gate" -> <root>/anims/gate.json (clip set)
// Names from data are checked by Assets: no "..", no absolute paths.
// A name that cannot be loaded gives null and one error in the log; the miss
// is remembered so that it is not retried (and re-logged) every frame.
#include <map>
#include <memory>
#include <string>

#include "engine/render/AnimationClip.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

class Renderer;

class RenderAssets {
public:
    static RenderAssets& instance();

    std::shared_ptr<Mesh> mesh(const std::string& name);
    std::shared_ptr<Material> material(const std::string& name);
    std::shared_ptr<Texture> texture(const std::string& name);
    // A texture already loaded or registered under `name`; null otherwise (nothing is loaded).
    std::shared_ptr<Texture> loaded(const std::string& name) const;
    // "anims/gate" -> <root>/anims/gate.json
    std::shared_ptr<AnimationSet> animation(const std::string& name);

    // Objects made by code (a cloned material, a texture drawn at run time),
    // made findable by name so that a cloned node, which copies names, draws
    // the same thing. Returns the name to use: the object's own, or the name
    // with "#<id>" when another object holds it already.
    std::string registerMesh(const std::shared_ptr<Mesh>& mesh);
    std::string registerMaterial(const std::shared_ptr<Material>& material);
    std::string registerTexture(const std::shared_ptr<Texture>& texture);

    // What renderers draw with when their material is missing: plain magenta.
    const std::shared_ptr<Material>& missingMaterial();

    // Every texture loaded so far handed to `renderer` (those read before the
    // renderer was there); the renderer skips what it holds already.
    void uploadLoaded(Renderer& renderer) const;

    // Forgets everything loaded (tests; a change of the asset folder).
    void clear();

private:
    RenderAssets() = default;
    std::map<std::string, std::shared_ptr<Mesh>> meshes_;
    std::map<std::string, std::shared_ptr<Material>> materials_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::map<std::string, std::shared_ptr<AnimationSet>> animations_;
    std::shared_ptr<Material> missing_;
};
