/*
 * Reads materials from JSON text and gives them their ids. fromJsonText starts from a default
 * material and overwrites only the members that are present and well formed, so a bad member costs
 * a log line and not the whole material. That works because the small readers write their result
 * only once the value has passed their checks. Construction and clone draw ids from one atomic
 * counter.
 */
#include "engine/render/Material.h"

#include <atomic>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {
std::atomic<uint32_t> nextMaterialId{1};
using Json = nlohmann::json;

// Takes a hex string or an array of three or four numbers. Three leave alpha at 1, and array
// values are clamped: [2, 0.5, 0] gives (1, 0.5, 0, 1). The numbers gather in a local first, so a
// bad third entry leaves `out` as it was.
bool readColor(const Json& j, glm::vec4& out) {
    if (j.is_string()) return Material::parseHexColor(j.get<std::string>(), out);
    if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
    glm::vec4 c{1.0f};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[int(i)] = j[i].get<float>();
    }
    out = glm::clamp(c, glm::vec4(0.0f), glm::vec4(1.0f));
    return true;
}

bool readVec2(const Json& j, glm::vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// Holds references to the parsed JSON and the name, so it must not outlive either.
struct Fields {
    const Json& j;
    const std::string& name;
    // Null means the member is absent. A member written as JSON null is found, and the callers
    // then report it as a wrong value.
    const Json* find(const char* key) const {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }
    void bad(const char* key) const {
        Log::error("material '{}': member '{}' has a wrong value; default kept", name, key);
    }
    void flag(const char* key, bool& out) const {
        if (const Json* v = find(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                bad(key);
        }
    }
    // Takes the object to search because it also reads nested ones such as sceneFog; the log line
    // then names just the inner key.
    void number(const Json& obj, const char* key, float& out) const {
        auto it = obj.find(key);
        if (it == obj.end()) return;
        if (it->is_number())
            out = it->get<float>();
        else
            bad(key);
    }
};
}  // namespace

Material::Material(std::string name) : name_(std::move(name)), id_(nextMaterialId++) {}

float Material::getFloat(const std::string& key, float fallback) const {
    auto it = floats.find(key);
    return it == floats.end() ? fallback : it->second;
}

// The copy constructor copies the id too, so a fresh one has to be set afterwards. The texture
// pointer is copied, not the texture: both materials sample the same object.
std::shared_ptr<Material> Material::clone(const std::string& newName) const {
    auto m = std::make_shared<Material>(*this);
    m->name_ = newName;
    m->id_ = nextMaterialId++;
    return m;
}

bool Material::parseHexColor(const std::string& text, glm::vec4& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    glm::vec4 c{1.0f};
    // Each step turns two hex digits into one channel. "#ff8000" gives 255, 8 * 16 + 0 = 128 and
    // 0, so (1, 0.502, 0), with alpha left at 1.
    for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
        int v = 0;
        for (size_t d = 0; d < 2; ++d) {
            const char ch = text[i + d];
            int h;
            if (ch >= '0' && ch <= '9')
                h = ch - '0';
            else if (ch >= 'a' && ch <= 'f')
                h = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F')
                h = ch - 'A' + 10;
            else
                return false;
            v = v * 16 + h;
        }
        c[int(k)] = float(v) / 255.0f;
    }
    out = c;
    return true;
}

std::shared_ptr<Material> Material::fromJsonText(const std::string& text, const std::string& name,
                                                 const TextureLoader& loadTexture) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::error("material '{}': not a JSON object", name);
        return nullptr;
    }
    auto m = std::make_shared<Material>(name);
    const Fields f{j, name};
    if (const Json* v = f.find("shader")) {
        const std::string s = v->is_string() ? v->get<std::string>() : "";
        if (s == "lit")
            m->shader = ShaderKind::Lit;
        else if (s == "unlit")
            m->shader = ShaderKind::Unlit;
        else
            f.bad("shader");
    }
    // An absent member ends the condition before the reader runs, so it is not reported.
    if (const Json* v = f.find("color"); v && !readColor(*v, m->color)) f.bad("color");
    if (const Json* v = f.find("tiling"); v && !readVec2(*v, m->tiling)) f.bad("tiling");
    if (const Json* v = f.find("offset"); v && !readVec2(*v, m->offset)) f.bad("offset");
    f.flag("fog", m->fog);
    f.flag("bend", m->bend);
    f.flag("transparent", m->transparent);
    f.flag("additive", m->additive);
    f.flag("doubleSided", m->doubleSided);
    bool nearest = false, mipmaps = true;
    f.flag("nearest", nearest);
    f.flag("mipmaps", mipmaps);
    if (const Json* v = f.find("mainTexture")) {
        if (v->is_string() && !v->get<std::string>().empty()) {
            // Without a loader the texture stays null and nothing is logged.
            m->mainTexture = loadTexture ? loadTexture(v->get<std::string>()) : nullptr;
            // These settings are written into the texture itself, so they reach every material
            // that shares it. The default values are not written: the texture then keeps what it
            // has.
            if (m->mainTexture && nearest) m->mainTexture->nearest = true;
            if (m->mainTexture && !mipmaps) m->mainTexture->mipmaps = false;
        } else {
            f.bad("mainTexture");
        }
    }
    if (const Json* v = f.find("sceneFog")) {
        if (v->is_object()) {
            FogSettings fog;
            // The presence of the object is what turns the fog on; colour and distances left out
            // keep the FogSettings defaults.
            fog.enabled = true;
            glm::vec4 c{fog.color, 1.0f};
            if (auto it = v->find("color"); it != v->end()) {
                if (readColor(*it, c))
                    fog.color = glm::vec3(c);
                else
                    f.bad("sceneFog.color");
            }
            f.number(*v, "start", fog.start);
            f.number(*v, "end", fog.end);
            m->sceneFog = fog;
        } else {
            f.bad("sceneFog");
        }
    }
    if (const Json* v = f.find("floats")) {
        if (v->is_object()) {
            for (auto it = v->begin(); it != v->end(); ++it) {
                // One bad entry is skipped and logged; the others are still taken.
                if (it->is_number())
                    m->floats[it.key()] = it->get<float>();
                else
                    f.bad("floats");
            }
        } else {
            f.bad("floats");
        }
    }
    return m;
}
