#pragma once
// The cross-promotion files the game downloads: the promotion table of each
// store platform ("table/Android/<platform>/InterpolateNew.txt") and the
// icons of the promoted apps ("InterpolateIcon/<app number>.jpg"), read once
// from a folder at start and served from memory. Only those two kinds of
// path exist; nothing else of the folder is ever reachable.
#include <cstddef>
#include <map>
#include <string>

class PromoFiles {
public:
    static constexpr size_t kMaxFileBytes = 1024 * 1024;

    struct File {
        std::string contentType;
        std::string body;
    };

    // Reads the folder; a missing folder or file is said in the server log
    // and serves nothing. An empty `dir` serves nothing and says nothing.
    explicit PromoFiles(const std::string& dir);

    // The file for a request target ("/InterpolateIcon/3.jpg"), or null.
    const File* find(const std::string& target) const;
    size_t size() const { return files_.size(); }

    // Whether `target` names a promotion file at all (whether or not it exists).
    static bool IsPromoPath(const std::string& target);

private:
    std::map<std::string, File> files_;
};
