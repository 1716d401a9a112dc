/*
 * Tells whether a path exists, remembering the hits, and strips extension text from paths.
 */
#include "game/device/UtilsFile.h"

#include <algorithm>
#include <filesystem>

bool UtilsFile::IsExists(const std::string& path) {
    if (std::find(existsFiles.begin(), existsFiles.end(), path) != existsFiles.end()) return true;
    // With an error code passed in, a failed query counts as not existing instead of throwing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    existsFiles.push_back(path);
    return true;
}

std::string UtilsFile::GetFilePathNoSuffix(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    // An empty ext would match at position 0 forever in the loop below.
    if (ext.empty()) return path;
    std::string out = path;
    for (size_t at = out.find(ext); at != std::string::npos; at = out.find(ext, at)) {
        out.erase(at, ext.size());
    }
    return out;
}
