#include "engine/render/RenderAssets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"

namespace {
bool readText(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
}  // namespace

RenderAssets& RenderAssets::instance() {
    static RenderAssets assets;
    return assets;
}

RenderAssets::RenderAssets() : root_(GLOMER_ASSET_DIR) {}

void RenderAssets::setRoot(const std::string& root) {
    if (root == root_) return;
    root_ = root;
    clear();
}

void RenderAssets::clear() {
    meshes_.clear();
    materials_.clear();
    textures_.clear();
}

bool RenderAssets::isSafeName(const std::string& name) {
    if (name.empty() || name.size() > 256) return false;
    if (name[0] == '/' || name.find('\\') != std::string::npos) return false;
    if (name.find(':') != std::string::npos) return false;
    std::filesystem::path p(name);
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

std::shared_ptr<Mesh> RenderAssets::mesh(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    std::shared_ptr<Mesh> m;
    if (name.find('/') == std::string::npos) {
        m = MeshBuilder::byName(name);
        if (!m) Log::error("render: unknown built-in mesh '{}'", name);
    } else if (!isSafeName(name)) {
        Log::error("render: refused mesh name '{}'", name);
    } else {
        std::string text;
        if (readText(root_ + "/" + name + ".json", text)) m = Mesh::fromJsonText(text, name);
        else Log::error("render: mesh file '{}' not found", name);
    }
    meshes_[name] = m;
    return m;
}

std::shared_ptr<Material> RenderAssets::material(const std::string& name) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    std::shared_ptr<Material> m;
    if (!isSafeName(name)) {
        Log::error("render: refused material name '{}'", name);
    } else {
        std::string text;
        if (readText(root_ + "/" + name + ".json", text)) {
            m = Material::fromJsonText(text, name,
                                       [this](const std::string& t) { return texture(t); });
        } else {
            Log::error("render: material '{}' not found", name);
        }
    }
    materials_[name] = m;
    return m;
}

std::shared_ptr<Texture> RenderAssets::texture(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    std::shared_ptr<Texture> t;
    if (!isSafeName(name)) {
        Log::error("render: refused texture name '{}'", name);
    } else {
        for (const char* ext : {".png", ".jpg"}) {
            const std::string path = root_ + "/" + name + ext;
            if (std::filesystem::is_regular_file(path)) {
                t = Texture::fromFile(path, name);
                break;
            }
        }
        if (!t) Log::error("render: texture '{}' not found", name);
    }
    textures_[name] = t;
    return t;
}

const std::shared_ptr<Material>& RenderAssets::missingMaterial() {
    if (!missing_) {
        missing_ = std::make_shared<Material>("missing");
        missing_->shader = ShaderKind::Unlit;
        missing_->color = {1.0f, 0.0f, 1.0f, 1.0f};
    }
    return missing_;
}
