/*
 * Loads render assets by name and caches them, one map per kind, so that everyone asking for a
 * name shares one object. A lookup tries its map first, then builds or reads the asset and stores
 * the result. Loading a material can load textures through the same cache. Objects made in code
 * enter through the register functions, which return the name to find them by.
 */
#include "engine/render/RenderAssets.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSystem.h"

RenderAssets& RenderAssets::instance() {
    static RenderAssets* assets = new RenderAssets();  // never destroyed, like the render system
    return *assets;
}

// Drops only the cache's references: objects still held elsewhere live on, and the missing
// material is kept.
void RenderAssets::clear() {
    meshes_.clear();
    materials_.clear();
    textures_.clear();
    animations_.clear();
}

std::shared_ptr<Mesh> RenderAssets::mesh(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    std::shared_ptr<Mesh> m;
    // The slash decides the source: "plane@16" goes to the mesh builder, while a name with a
    // folder is read as a JSON file.
    if (name.find('/') == std::string::npos) {
        m = MeshBuilder::byName(name);
        if (!m) Log::error("render: unknown built-in mesh '{}'", name);
    } else if (auto text = Assets::readText(name, {".json"})) {
        m = Mesh::fromJsonText(*text, name);
    } else {
        Log::error("render: mesh file '{}' not found", name);
    }
    // A null result is cached too, so a bad name is logged once and not looked up again while its
    // entry remains.
    meshes_[name] = m;
    return m;
}

std::shared_ptr<Material> RenderAssets::material(const std::string& name) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    std::shared_ptr<Material> m;
    if (auto text = Assets::readText(name, {".json"})) {
        // Texture names inside the material go through texture(), so materials naming the same
        // picture share one object.
        m = Material::fromJsonText(*text, name,
                                   [this](const std::string& t) { return texture(t); });
    } else {
        Log::error("render: material '{}' not found", name);
    }
    materials_[name] = m;
    return m;
}

std::shared_ptr<Texture> RenderAssets::texture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::shared_ptr<Texture> t;
    if (auto file = Assets::resolve(name, {".png", ".jpg"})) {
        t = Texture::fromFile(file->string(), name);
        // With a GL backend the picture goes to it while loading, not in the middle of a frame.
        if (Renderer* r = RenderSystem::get().renderer()) r->upload(*t);
    } else {
        Log::error("render: texture '{}' not found", name);
    }
    textures_[name] = t;
    return t;
}

// Serves textures cached while there was no renderer to take them; null entries from failed loads
// are skipped.
void RenderAssets::uploadLoaded(Renderer& renderer) const {
    for (const auto& [name, t] : textures_) {
        if (t) renderer.upload(*t);
    }
}

// Never starts a load. Null means either that the name is not cached or that its load failed.
std::shared_ptr<Texture> RenderAssets::loaded(const std::string& name) const {
    const auto it = textures_.find(name);
    return it != textures_.end() ? it->second : nullptr;
}

std::shared_ptr<AnimationSet> RenderAssets::animation(const std::string& name) {
    if (auto it = animations_.find(name); it != animations_.end()) return it->second;
    std::shared_ptr<AnimationSet> a;
    if (auto text = Assets::readText(name, {".json"})) {
        a = AnimationSet::fromJsonText(*text, name);
    } else {
        Log::error("render: animation '{}' not found", name);
    }
    animations_[name] = a;
    return a;
}

namespace {
// Needs a non-null object. A free name, or one holding null after a failed load, is taken as it
// is. If another object holds it, the id is appended: a second "ball" with id 7 becomes "ball#7",
// and the first keeps its name.
template <class T>
std::string registerIn(std::map<std::string, std::shared_ptr<T>>& cache,
                       const std::shared_ptr<T>& obj) {
    auto it = cache.find(obj->name());
    if (it == cache.end() || !it->second) {
        cache[obj->name()] = obj;
        return obj->name();
    }
    if (it->second == obj) return obj->name();
    const std::string unique = obj->name() + "#" + std::to_string(obj->id());
    cache[unique] = obj;
    return unique;
}
}  // namespace

std::string RenderAssets::registerMesh(const std::shared_ptr<Mesh>& mesh) {
    return registerIn(meshes_, mesh);
}

std::string RenderAssets::registerMaterial(const std::shared_ptr<Material>& material) {
    return registerIn(materials_, material);
}

std::string RenderAssets::registerTexture(const std::shared_ptr<Texture>& texture) {
    return registerIn(textures_, texture);
}

const std::shared_ptr<Material>& RenderAssets::missingMaterial() {
    // Made on first use and then shared, so callers can take a raw pointer to it without keeping a
    // reference.
    if (!missing_) {
        missing_ = std::make_shared<Material>("missing");
        missing_->shader = ShaderKind::Unlit;
        missing_->color = {1.0f, 0.0f, 1.0f, 1.0f};
    }
    return missing_;
}
