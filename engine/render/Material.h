#pragma once
// A material: which shader draws it, its colour and main texture, and how it
// blends. Materials are shared: every renderer that names the same asset draws
// with the same object, and changing its colour changes all of them. Per-object
// colours go through the renderer's colour override, which costs no copy.
//
// Asset format (JSON, all members optional):
//   {"shader": "lit" | "unlit", "color": [r, g, b, a] or "#rrggbb[aa]",
//    "mainTexture": "textures/stripes", "tiling": [u, v], "offset": [u, v],
//    "fog": true, "bend": true, "transparent": false, "additive": false,
//    "doubleSided": false, "nearest": false, "mipmaps": true,
//    "sceneFog": {"color": ..., "start": 30, "end": 90},
//    "floats": {"_XYRate": 1.0}}
// `nearest` and `mipmaps` set how the main texture is sampled: "mipmaps": false
// for a picture only ever drawn larger than its size (the fog backdrop's
// gradient), which a software rasteriser then samples at half the cost.
// `sceneFog` marks a fog material: a fog mesh drawn with it also sets the
// fog of the whole scene (see FogMesh).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

enum class ShaderKind : uint8_t { Lit = 0, Unlit = 1 };

class Material {
public:
    explicit Material(std::string name = "material");

    const std::string& name() const { return name_; }
    uint32_t id() const { return id_; }

    ShaderKind shader = ShaderKind::Lit;
    glm::vec4 color{1.0f};
    std::shared_ptr<Texture> mainTexture;  // null draws as white
    glm::vec2 tiling{1.0f};
    glm::vec2 offset{0.0f};
    bool fog = true;
    bool bend = true;
    bool transparent = false;
    bool additive = false;
    bool doubleSided = false;
    std::optional<FogSettings> sceneFog;
    std::map<std::string, float> floats;

    float getFloat(const std::string& key, float fallback = 0.0f) const;
    void setFloat(const std::string& key, float value) { floats[key] = value; }

    // A copy with its own id (so it batches separately).
    std::shared_ptr<Material> clone(const std::string& newName) const;

    using TextureLoader = std::function<std::shared_ptr<Texture>(const std::string&)>;
    // Null and an error in the log when the text is not a JSON object; a member
    // with a wrong value is logged and keeps its default.
    static std::shared_ptr<Material> fromJsonText(const std::string& text, const std::string& name,
                                                  const TextureLoader& loadTexture);

    // "#rrggbb" / "#rrggbbaa" to a colour; false when malformed.
    static bool parseHexColor(const std::string& text, glm::vec4& out);

private:
    std::string name_;
    uint32_t id_;
};
