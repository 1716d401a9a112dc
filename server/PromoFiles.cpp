#include "server/PromoFiles.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/ServerLog.h"

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 8> kPlatforms = {"Google", "HuaWei", "Vivo",    "TapTap",
                                                   "C360",   "XiaoMi", "SamSung", "MeiZu"};
constexpr const char* kTablePrefix = "/table/Android/";
constexpr const char* kTableFile = "/InterpolateNew.txt";
constexpr const char* kIconPrefix = "/InterpolateIcon/";
constexpr size_t kMaxIconDigits = 9;

bool startsWith(const std::string& s, const std::string& p) {
    return s.compare(0, p.size(), p) == 0;
}

bool endsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

bool readSmallFile(const fs::path& p, std::string& out) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    if (ec || size > PromoFiles::kMaxFileBytes) {
        ServerLog::error("promo: " + p.string() +
                         (ec ? " cannot be read" : " is over 1 MiB; not served"));
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in.good() && !in.eof()) return false;
    out = ss.str();
    return true;
}

}  // namespace

bool PromoFiles::IsPromoPath(const std::string& target) {
    if (startsWith(target, kTablePrefix) && endsWith(target, kTableFile)) {
        const std::string name = target.substr(
            std::string(kTablePrefix).size(),
            target.size() - std::string(kTablePrefix).size() - std::string(kTableFile).size());
        for (const char* p : kPlatforms)
            if (name == p) return true;
        return false;
    }
    if (startsWith(target, kIconPrefix) && endsWith(target, ".jpg")) {
        const std::string digits = target.substr(
            std::string(kIconPrefix).size(), target.size() - std::string(kIconPrefix).size() - 4);
        if (digits.empty() || digits.size() > kMaxIconDigits) return false;
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        return true;
    }
    return false;
}

PromoFiles::PromoFiles(const std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        ServerLog::error("promo: no folder " + dir + "; no promotion files are served");
        return;
    }
    const fs::path root(dir);
    for (const char* p : kPlatforms) {
        const fs::path file = root / "table" / "Android" / p / "InterpolateNew.txt";
        std::string body;
        if (fs::is_regular_file(file, ec) && readSmallFile(file, body))
            files_[std::string(kTablePrefix) + p + kTableFile] = {"text/plain; charset=utf-8",
                                                                  std::move(body)};
    }
    const fs::path icons = root / "InterpolateIcon";
    if (fs::is_directory(icons, ec)) {
        for (const auto& e : fs::directory_iterator(icons, ec)) {
            const std::string target = kIconPrefix + e.path().filename().string();
            std::string body;
            if (!e.is_regular_file(ec) || !IsPromoPath(target)) continue;
            if (readSmallFile(e.path(), body)) files_[target] = {"image/jpeg", std::move(body)};
        }
    }
    ServerLog::info("promo: " + std::to_string(files_.size()) + " promotion files from " + dir);
}

const PromoFiles::File* PromoFiles::find(const std::string& target) const {
    const auto it = files_.find(target);
    return it == files_.end() ? nullptr : &it->second;
}
