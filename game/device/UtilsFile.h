#pragma once
// File questions of the asset loader.
#include <string>
#include <vector>

class UtilsFile {
public:
    // Paths found to exist so far; only positive answers are remembered.
    static inline std::vector<std::string> existsFiles;

    static bool IsExists(const std::string& path);
    // `path` without its extension: every occurrence of the extension text is removed;
    // a path without an extension is returned as it is.
    static std::string GetFilePathNoSuffix(const std::string& path);
};
