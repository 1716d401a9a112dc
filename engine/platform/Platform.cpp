#include "engine/platform/Platform.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {
std::string& folderRef() {
    static std::string folder;
    return folder;
}

std::string makeUuid() {
    std::random_device rd;
    std::uniform_int_distribution<int> hex(0, 15);
    const char* digits = "0123456789abcdef";
    std::string s = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    for (char& c : s) {
        if (c == 'x') c = digits[hex(rd)];
        if (c == 'y') c = digits[8 + hex(rd) % 4];
    }
    return s;
}
}  // namespace

const std::string& Platform::productName() {
    static const std::string name = "Glomer";
    return name;
}

const std::string& Platform::packageId() {
    static const std::string id = "com.glomer.game";
    return id;
}

const std::string& Platform::dataFolder() {
    std::string& f = folderRef();
    if (f.empty()) {
        if (char* pref = SDL_GetPrefPath("Glomer", "Glomer")) {
            f = pref;
            SDL_free(pref);
            while (!f.empty() && f.back() == '/') f.pop_back();
        } else {
            f = "./glomer-data";
        }
        std::error_code ec;
        fs::create_directories(f, ec);
    }
    return f;
}

void Platform::setDataFolder(const std::string& dir) {
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    folderRef() = d;
    std::error_code ec;
    fs::create_directories(d, ec);
    if (ec) Log::error("platform: cannot create data folder {}: {}", d, ec.message());
}

std::string Platform::deviceUniqueIdentifier() {
    static std::string cached;
    static std::string cachedFor;
    if (!cached.empty() && cachedFor == dataFolder()) return cached;
    const fs::path file = fs::path(dataFolder()) / "device-id";
    std::string id;
    if (std::ifstream in(file); in) std::getline(in, id);
    const bool valid =
        id.size() == 36 && id.find_first_not_of("0123456789abcdef-") == std::string::npos;
    if (!valid) {
        id = makeUuid();
        std::ofstream out(file, std::ios::trunc);
        out << id << "\n";
        if (!out) Log::error("platform: cannot store the device identifier in {}", file.string());
    }
    cached = id;
    cachedFor = dataFolder();
    return id;
}

std::string Platform::graphicsDeviceId() {
    return "0";
}

std::string Platform::systemLanguage() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && std::isalpha(static_cast<unsigned char>(v[0])) &&
            std::isalpha(static_cast<unsigned char>(v[1]))) {
            std::string code{static_cast<char>(std::tolower(v[0])),
                             static_cast<char>(std::tolower(v[1]))};
            if (code != "c" && code != "po") return code;  // "C", "POSIX"
        }
    }
    return "en";
}

bool Platform::openUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        Log::error("platform: refused to open '{}' (only http and https)", url);
        return false;
    }
    Log::info("platform: open {}", url);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return true;  // headless: logged only
    return SDL_OpenURL(url.c_str()) == 0;
}
