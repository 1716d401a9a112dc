#pragma once
// The resource folder. An asset path like "table/Item" names a file under the
// folder with one of the extensions the reader accepts ("table/Item" ->
// assets/table/Item.json). Paths that come from data are checked: no "..",
// no absolute paths, nothing that leaves the folder. Text reads are cached.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Assets {
public:
    // The folder; defaults to the source tree's assets/ (GLOMER_ASSET_DIR), or $GLOMER_ASSETS.
    static const std::filesystem::path& root();
    static void setRoot(const std::filesystem::path& dir);

    // True for a relative path without "..", without a drive or root, without NUL.
    static bool isSafeRelative(std::string_view path);

    // The file for `path` under `folder`: the path itself when it has an
    // extension of `exts` (or when `exts` is empty), else the first of
    // path + ext that exists. Nothing for an unsafe path or a missing file.
    static std::optional<std::filesystem::path> resolveIn(const std::filesystem::path& folder,
                                                          std::string_view path,
                                                          const std::vector<std::string>& exts);
    static std::optional<std::filesystem::path> resolve(std::string_view path,
                                                        const std::vector<std::string>& exts) {
        return resolveIn(root(), path, exts);
    }

    // Text of a file (cached by resolved path); nothing when missing or unreadable.
    static std::optional<std::string> readText(std::string_view path,
                                               const std::vector<std::string>& exts = {".json",
                                                                                       ".txt"});
    static std::optional<std::string> readFile(const std::filesystem::path& file);
    static void clearCache();

    // Largest text file read; bigger files are refused with an error.
    static constexpr uintmax_t kMaxTextBytes = 64u << 20;
};
