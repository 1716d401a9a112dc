/*
 * Loads assets by name and keeps them in loadRes, so each name is read once. load serves the types
 * that have a reader and loadNode serves node trees; on a miss both go through find, which tries a
 * bundle in the data folder before the built-in file, and readFile turns either into an asset.
 * DoInit has to run before anything but nodes can be loaded, since bundles need the readers too. A
 * failed load is not kept, so the next request tries again.
 */
#include "game/device/AssetManager.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/Scene.h"
#include "game/device/UtilsFile.h"

namespace fs = std::filesystem;

namespace {
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void AssetManager::DoInit() {
    SetReader<std::string>(
        {".json", ".txt"}, [](const fs::path& f) -> std::shared_ptr<std::string> {
            auto text = Assets::readFile(f);
            return text ? std::make_shared<std::string>(std::move(*text)) : nullptr;
        });
    // Pictures and materials for renderers (ball looks, the fog materials). A
    // material's own texture names are built-in assets.
    SetReader<Texture>({".png", ".jpg"}, [](const fs::path& f) {
        return Texture::fromFile(f.string(), f.generic_string());
    });
    // The extension .json also serves text and node files. The type asked for picks the reader,
    // not the extension.
    SetReader<Material>({".json"}, [](const fs::path& f) -> std::shared_ptr<Material> {
        auto text = Assets::readFile(f);
        if (!text) return nullptr;
        return Material::fromJsonText(*text, f.generic_string(), [](const std::string& t) {
            return RenderAssets::instance().texture(t);
        });
    });
    // Sounds: the engine decodes them (once per file) and plays them.
    SetReader<AudioClip>({".ogg", ".wav"}, [](const std::string& name, const fs::path& f) {
        return Audio::clipOfFile(name, f.string());
    });
    // Audio keeps this function and may call it at a time when no manager exists, hence the check
    // before inst().
    Audio::setLookup([](const std::string& name) -> ClipPtr {
        return exists() ? inst().Load<AudioClip>(name) : nullptr;
    });
}

AssetManager::~AssetManager() {
    Audio::setLookup(nullptr);
}

const std::string& AssetManager::parsisResPath() {
    if (_parsisResPath.empty()) _parsisResPath = Platform::dataFolder() + "/Resources/";
    return _parsisResPath;
}

std::string AssetManager::LoadText(const std::string& path, const std::string& defaultTxt) {
    auto text = Load<std::string>(path);
    return text ? *text : defaultTxt;
}

// The pointer returned carries no type of its own, so the type stored in the entry is what guards
// it: a name cached as std::string gives null when asked for as Texture.
std::shared_ptr<void> AssetManager::load(const std::string& path, std::type_index type) {
    if (path.empty()) return nullptr;
    auto it = loadRes.find(path);
    if (it != loadRes.end()) {
        if (it->second.type != type) {
            // One name is one asset: another type is not loaded beside it.
            Log::error("资源类型不符：{}", path);
            return nullptr;
        }
        return it->second.asset;
    }
    Entry e;
    if (!find(path, type, e)) return nullptr;
    // Taken before the entry is moved into the map, because the move leaves e.asset empty.
    auto asset = e.asset;
    loadRes.emplace(path, std::move(e));
    return asset;
}

// Without getNew the caller gets the shared template itself, inactive, and a change to it shows in
// later copies. With getNew it gets a copy of its own under `parent`, which is not used otherwise.
Node* AssetManager::loadNode(const std::string& path, bool getNew, Node* parent) {
    if (path.empty()) return nullptr;
    const std::type_index type(typeid(Node));
    auto it = loadRes.find(path);
    if (it != loadRes.end() && it->second.type == type && !it->second.node) {
        loadRes.erase(it);  // the template was destroyed: read it again
        it = loadRes.end();
    }
    Node* tmpl = nullptr;
    if (it != loadRes.end()) {
        if (it->second.type != type) {
            Log::error("资源类型不符：{}", path);
            return nullptr;
        }
        tmpl = it->second.node.get();
    } else {
        Entry e;
        if (!find(path, type, e)) return nullptr;
        tmpl = e.node.get();
        loadRes.emplace(path, std::move(e));
    }
    if (!getNew) return tmpl;
    return Scene::get().instantiate(*tmpl, parent);
}

bool AssetManager::find(const std::string& path, std::type_index type, Entry& e) {
    e.type = type;
    if (!Assets::isSafeRelative(path)) {
        Log::error("assets: refused asset name '{}' (must stay inside the asset folders)", path);
        return false;
    }
    if (loadAb(path, type, e)) return true;
    const std::vector<std::string> nodeExts{".json"};
    const auto rd = readers_.find(type);
    // Nodes have no reader and use their own list. For a type without a reader that list only
    // gives the reference something to bind to, until the check below returns.
    const std::vector<std::string>& exts =
        type == std::type_index(typeid(Node)) ? nodeExts
                                              : (rd != readers_.end() ? rd->second.exts : nodeExts);
    if (type != std::type_index(typeid(Node)) && rd == readers_.end()) {
        Log::error("assets: no reader for the type asked for '{}'", path);
        return false;
    }
    // The extension comes from the type's list, so a Texture is looked for as .png or .jpg
    // whatever suffix the name had.
    if (auto file = Assets::resolve(UtilsFile::GetFilePathNoSuffix(path), exts)) {
        if (readFile(path, *file, type, e)) return true;
    }
    Log::error("找不到资源：{}", path);
    return false;
}

bool AssetManager::loadAb(const std::string& path, std::type_index type, Entry& e) {
    std::string name = path;
    // A name without the bundle suffix is lowercased before the suffix is added, so "Ball/Red" is
    // looked for as "ball/red" plus abSuffix. A name that already ends in it is used unchanged,
    // capitals included.
    if (!endsWith(path, abSuffix)) {
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        name += abSuffix;
    }
    const fs::path file = fs::path(parsisResPath()) / name;
    // Having no bundle is the normal case and is not logged; find goes on to the built-in file.
    if (!UtilsFile::IsExists(file.string())) return false;
    // A bundle holds one asset in the built-in format; one that does not read falls back.
    if (readFile(path, file, type, e)) return true;
    Log::error("assets: the bundle {} holds no usable asset; the built-in one is used",
               file.string());
    return false;
}

// Bundles and built-in files both end here. The reader is chosen by type, so a bundle's contents
// must suit that reader although its file name says nothing about them.
bool AssetManager::readFile(const std::string& path, const fs::path& file, std::type_index type,
                            Entry& e) {
    if (type == std::type_index(typeid(Node))) {
        auto text = Assets::readFile(file);
        if (!text) return false;
        // With exceptions turned off, malformed JSON comes back as a discarded value, which the
        // next check catches.
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded() || !(j.is_object() || j.is_array())) {
            Log::error("assets: {} is not a node file", file.string());
            return false;
        }
        auto made = Scene::get().buildFromJson(j, holder(), file.string());
        if (made.empty()) return false;
        for (size_t i = 1; i < made.size(); ++i) made[i]->destroy();  // one root per asset
        // The entry only refers to the node, which lives in the scene under the holder. If it is
        // destroyed there, the reference turns null and loadNode reads the file again.
        e.node = made.front();
        return true;
    }
    auto rd = readers_.find(type);
    if (rd == readers_.end()) return false;
    e.asset = rd->second.read(path, file);
    // A reader that returns null counts as a failure, so load never stores an empty asset.
    return e.asset != nullptr;
}

Node* AssetManager::holder() {
    if (!holder_) {
        // Templates live here, inactive, so that they neither run nor show.
        Node* h = Scene::get().createNode("AssetManager_res");
        h->setActive(false);
        // The cache outlasts a scene, so the templates it refers to have to stay through a scene
        // change as well.
        Scene::get().setPersistent(*h);
        holder_ = h;
    }
    return holder_.get();
}
