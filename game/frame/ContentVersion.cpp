#include "game/frame/ContentVersion.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Assets.h"

namespace {

// The folders whose files decide what a run does (pictures, sounds and screens do not).
const char* const kFolders[] = {"Datas", "table", "scenes", "prefabs", "effs", "anims"};

// 64-bit FNV-1a: a change of any byte or name changes the version; it guards against
// mismatched content, not against forgery (the replay does that).
void mix(uint64_t& h, const char* data, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
}

}  // namespace

std::string ContentVersion::of(const std::filesystem::path& assetRoot) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (const char* folder : kFolders) {
        const fs::path dir = assetRoot / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (it->is_regular_file(ec))
                files.push_back(fs::relative(it->path(), assetRoot, ec).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    uint64_t h = 14695981039346656037ull;
    for (const std::string& rel : files) {
        mix(h, rel.c_str(), rel.size() + 1);
        std::ifstream in(assetRoot / rel, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        mix(h, bytes.data(), bytes.size());
        const char sep = '\0';
        mix(h, &sep, 1);
    }
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

const std::string& ContentVersion::current() {
    static const std::string v = of(Assets::root());
    return v;
}
