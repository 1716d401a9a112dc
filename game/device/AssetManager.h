#pragma once
// Every asset the game loads by name goes through here. A name is looked up
// in the cache, then as a bundle file in the override folder (the persistent
// data folder + "/Resources/", where a file of the same asset format replaces
// a built-in asset), and last in the built-in resource folder assets/.
//
//   auto text = AssetManager::inst().LoadText("table/Item", "");
//   Node* screens = AssetManager::inst().Load<Node>("ui/uis", true, uiRoot);   // a new instance
//   std::shared_ptr<Texture> t = AssetManager::inst().Load<Texture>("mat/10001");
//
// Texts (std::string), node templates (prefab files), textures, materials and
// sound clips (AudioClip, .ogg or .wav) are readable out of the box; other kinds
// are added with SetReader by the subsystem that owns them. While the manager
// lives, the engine's sound lookup by name (Audio::clip) comes here too.
// Names come from data, so they are checked: no "..", no absolute paths,
// nothing outside the two folders.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Ref.h"
#include "game/frame/Single.h"

class AssetManager : public Single<AssetManager> {
public:
    // The file extension of bundle files in the override folder.
    static constexpr const char* abSuffix = ".ab";

    template <class T>
    using Reader = std::function<std::shared_ptr<T>(const std::filesystem::path& file)>;

    // How assets of type T are read: the extensions of built-in files, and the reader
    // (which returns null for a file it cannot use). The reader takes the file, or the
    // asset's name and the file.
    template <class T, class F>
    void SetReader(std::vector<std::string> exts, F read) {
        readers_[std::type_index(typeid(T))] = {
            std::move(exts),
            [read = std::move(read)](const std::string& name, const std::filesystem::path& f) {
                if constexpr (std::is_invocable_v<F&, const std::string&,
                                                  const std::filesystem::path&>) {
                    return std::static_pointer_cast<void>(std::shared_ptr<T>(read(name, f)));
                } else {
                    (void)name;
                    return std::static_pointer_cast<void>(std::shared_ptr<T>(read(f)));
                }
            }};
    }

    // The asset of type T named `path`. For T = Node the result is the template node
    // (or, with getNew, a new instance under `parent`, else at the top level);
    // for other types the shared asset (or, with getNew, a copy of it).
    template <class T>
    auto Load(const std::string& path, bool getNew = false, Node* parent = nullptr) {
        if constexpr (std::is_same_v<T, Node>) {
            return loadNode(path, getNew, parent);
        } else {
            (void)parent;
            std::shared_ptr<T> a = std::static_pointer_cast<T>(load(path, typeid(T)));
            if constexpr (std::is_copy_constructible_v<T>) {
                if (a && getNew) a = std::make_shared<T>(*a);
            }
            return a;
        }
    }

    // The text of the text asset `path`, or `defaultTxt` when there is none.
    std::string LoadText(const std::string& path, const std::string& defaultTxt);

    // The override folder; computed on first use.
    const std::string& parsisResPath();
    size_t cachedCount() const { return loadRes.size(); }

    void DoInit() override;
    ~AssetManager() override;

private:
    struct Entry {
        std::type_index type = std::type_index(typeid(void));
        std::shared_ptr<void> asset;
        Ref<Node> node;  // node templates
    };
    struct ReaderEntry {
        std::vector<std::string> exts;
        std::function<std::shared_ptr<void>(const std::string& name, const std::filesystem::path&)>
            read;
    };

    std::shared_ptr<void> load(const std::string& path, std::type_index type);
    Node* loadNode(const std::string& path, bool getNew, Node* parent);
    // Finds and reads the asset; fills `e` and returns true when found.
    bool find(const std::string& path, std::type_index type, Entry& e);
    bool loadAb(const std::string& path, std::type_index type, Entry& e);
    bool readFile(const std::string& path, const std::filesystem::path& file, std::type_index type,
                  Entry& e);
    Node* holder();

    std::unordered_map<std::string, Entry> loadRes;
    std::unordered_map<std::type_index, ReaderEntry> readers_;
    std::string _parsisResPath;
    Ref<Node> holder_;
};
