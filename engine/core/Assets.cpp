/*
 * Finds files inside an asset folder and reads them as text. resolveIn() checks the name before it
 * touches the disk, then tries it as given or with extensions added. readText() looks up the
 * resolved path in a cache and reads the file only when the text is not there yet.
 */
#include "engine/core/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
fs::path& rootRef() {
    // Worked out once, on first use; an empty variable counts as unset.
    static fs::path root = [] {
        if (const char* env = std::getenv("GLOMER_ASSETS"); env && *env) return fs::path(env);
        return fs::path(GLOMER_ASSET_DIR);
    }();
    return root;
}
std::unordered_map<std::string, std::string>& cache() {
    static std::unordered_map<std::string, std::string> c;
    return c;
}
}  // namespace

const fs::path& Assets::root() {
    return rootRef();
}

void Assets::setRoot(const fs::path& dir) {
    rootRef() = dir;
    clearCache();
}

bool Assets::isSafeRelative(std::string_view path) {
    // System calls end a path at a NUL, so the file opened would differ from the name checked.
    if (path.empty() || path.find('\0') != std::string_view::npos) return false;
    // A backslash separates folders on Windows but is an ordinary character elsewhere; refusing it
    // gives one answer on both.
    if (path.find('\\') != std::string_view::npos) return false;
    const fs::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p) {
        // Only a whole part counts: a/../b is refused although it stays inside, while a..b passes.
        if (part == "..") return false;
    }
    return true;
}

std::optional<fs::path> Assets::resolveIn(const fs::path& folder, std::string_view path,
                                          const std::vector<std::string>& exts) {
    if (!isSafeRelative(path)) {
        Log::error("assets: refused path '{}' (must stay inside the asset folder)", path);
        return std::nullopt;
    }
    const fs::path base = folder / fs::path(path);
    std::error_code ec;
    const std::string given = fs::path(path).extension().string();
    bool hasKnownExt = exts.empty();
    for (const auto& e : exts) hasKnownExt = hasKnownExt || e == given;
    if (hasKnownExt && fs::is_regular_file(base, ec)) return base;
    for (const auto& e : exts) {
        fs::path cand = base;
        // += appends and does not swap the extension: with .ogg in exts, se/go.v2 becomes
        // se/go.v2.ogg, not se/go.ogg.
        cand += e;
        if (fs::is_regular_file(cand, ec)) return cand;
    }
    return std::nullopt;
}

std::optional<std::string> Assets::readFile(const fs::path& file) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    // Checked before reading, so an oversized file is not loaded into memory first.
    if (size > kMaxTextBytes) {
        Log::error("assets: {} is {} bytes, over the limit; not read", file.string(), size);
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> Assets::readText(std::string_view path,
                                            const std::vector<std::string>& exts) {
    auto file = resolve(path, exts);
    if (!file) return std::nullopt;
    const std::string key = file->string();
    auto it = cache().find(key);
    if (it != cache().end()) return it->second;
    auto text = readFile(*file);
    // Failed reads are not stored, so the next call tries the file again.
    if (text) cache().emplace(key, *text);
    return text;
}

void Assets::clearCache() {
    cache().clear();
}
