#pragma once
// Meshes, materials and textures by asset name, loaded once and shared.
//   mesh:      a built-in name ("box", "plane@16", see MeshBuilder) or a mesh
//              file "meshes/rock" -> <root>/meshes/rock.json
//   material:  "materials/coin" -> <root>/materials/coin.json
//   texture:   "textures/ball0" -> <root>/textures/ball0.png (or .jpg)
// Names from data are checked: no "..", no absolute paths, no backslashes.
// A name that cannot be loaded gives null and one error in the log; the miss
// is remembered so that it is not retried (and re-logged) every frame.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

class RenderAssets {
public:
    static RenderAssets& instance();

    void setRoot(const std::string& root);
    const std::string& root() const { return root_; }

    std::shared_ptr<Mesh> mesh(const std::string& name);
    std::shared_ptr<Material> material(const std::string& name);
    std::shared_ptr<Texture> texture(const std::string& name);

    // What renderers draw with when their material is missing: plain magenta.
    const std::shared_ptr<Material>& missingMaterial();

    // Forgets everything loaded (tests; a root change).
    void clear();

    static bool isSafeName(const std::string& name);

private:
    RenderAssets();
    std::string root_;
    std::map<std::string, std::shared_ptr<Mesh>> meshes_;
    std::map<std::string, std::shared_ptr<Material>> materials_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    std::shared_ptr<Material> missing_;
};
