#pragma once
// The version of the content a run is played on: a digest of every file the
// simulation reads (level data, tables, scenes, prefabs, effects, animations).
// A run log names it, and the server replays only logs of its own content.
#include <filesystem>
#include <string>

class ContentVersion {
public:
    // Sixteen hexadecimal digits; computed once per asset folder.
    static const std::string& current();
    static std::string of(const std::filesystem::path& assetRoot);
};
