/*
 * Answers questions about the application and its machine, and carries out phone services with
 * what a desktop offers. The data folder is picked on first use unless setDataFolder came earlier,
 * and the device identifier lives in a file inside it. Locale queries narrow from environment
 * variables to a tag, then to a bare language. Store and deep links end in openUrl, which passes
 * only http and https to the backend hook. Links and shared text count as done when their hook is
 * empty.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/Backends.h"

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
        // The y position takes 8, 9, a or b: a draw of 6 gives 8 + 6 % 4 = 10, which is 'a'.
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
    // Empty means not chosen yet, so the hook and the folder creation run once and later calls
    // return the stored path.
    if (f.empty()) {
        if (Backends::get().userDataFolder) f = Backends::get().userDataFolder();
        while (!f.empty() && f.back() == '/') f.pop_back();
        if (f.empty()) f = "./glomer-data";
        std::error_code ec;
        fs::create_directories(f, ec);
    }
    return f;
}

// Stops at one character so that "/" stays the root. An empty dir leaves the stored path empty,
// and the next dataFolder call picks the default.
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
    // The cache holds only for the folder it was read from; after setDataFolder names another one,
    // that folder's own identifier is used.
    if (!cached.empty() && cachedFor == dataFolder()) return cached;
    const fs::path file = fs::path(dataFolder()) / "device-id";
    std::string id;
    if (std::ifstream in(file); in) std::getline(in, id);
    // Checks length and characters, not where the dashes stand. A missing file leaves id empty, so
    // it fails here too and a new identifier is written.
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

// "zh_TW.UTF-8" is cut to "zh_TW", then split into "zh" and "TW", giving "zh-TW". "C" and "POSIX"
// fail the length test of two or three letters and give an empty tag.
std::string Platform::localeTag(const std::string& posixName) {
    // language[_territory][.codeset][@modifier]; only the first two parts matter.
    const std::string name = posixName.substr(0, posixName.find_first_of(".@"));
    const size_t sep = name.find_first_of("_-");
    const std::string lang = name.substr(0, sep);
    if (lang.size() < 2 || lang.size() > 3) return "";
    std::string tag;
    for (char c : lang) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return "";
        tag += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (sep == std::string::npos) return tag;
    std::string rest = name.substr(sep + 1);
    if (rest.empty()) return tag;
    // A second part with any other character is dropped whole: "zh_Hant_TW" leaves "Hant_TW",
    // whose underscore reduces the tag to "zh".
    for (char c : rest)
        if (!std::isalnum(static_cast<unsigned char>(c))) return tag;
    // A region is written in upper case ("TW"), a script with a capital ("Hant").
    for (size_t i = 0; i < rest.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        rest[i] = static_cast<char>(rest.size() == 4 && i > 0 ? std::tolower(c) : std::toupper(c));
    }
    return tag + "-" + rest;
}

std::string Platform::systemLocale() {
    // The order in which the C library itself looks for the messages language.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v) continue;
        const std::string value(v);
        const std::string first = value.substr(0, value.find(':'));  // LANGUAGE is a list
        const std::string tag = localeTag(first);
        // An unusable value does not end the search: with LC_ALL=C and LANG=de_DE the result is
        // "de-DE".
        if (!tag.empty()) return tag;
    }
    return "en";
}

std::string Platform::systemLanguage() {
    const std::string tag = systemLocale();
    return tag.substr(0, tag.find('-'));
}

bool Platform::openUrl(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        Log::error("platform: refused to open '{}' (only http and https)", url);
        return false;
    }
    Log::info("platform: open {}", url);
    if (!Backends::get().openUrl) return true;  // no desktop: logged only
    if (!Backends::get().openUrl(url)) {
        Log::error("platform: the desktop could not open {}", url);
        return false;
    }
    return true;
}

bool Platform::isPackageName(const std::string& s) {
    if (s.empty() || s.size() > 255) return false;
    size_t parts = 0;
    size_t at = 0;
    // The bound includes s.size() so that a trailing dot is caught: for "a." the second round
    // starts at 2, finds its end at 2 and refuses the empty part.
    while (at <= s.size()) {
        const size_t end = std::min(s.find('.', at), s.size());
        if (end == at) return false;  // an empty part
        const unsigned char first = static_cast<unsigned char>(s[at]);
        // isalpha follows the C locale in force and may accept bytes above 0x7F, so those are
        // ruled out separately.
        if (!std::isalpha(first) || first > 0x7F) return false;
        for (size_t i = at + 1; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c > 0x7F || !(std::isalnum(c) || c == '_')) return false;
        }
        ++parts;
        at = end + 1;
    }
    return parts >= 2;
}

std::string Platform::marketWebPage(const std::string& appPkg) {
    return "https://play.google.com/store/apps/details?id=" + appPkg;
}

bool Platform::openMarket(const std::string& appPkg, const std::string& marketPkg) {
    // The check also lets marketWebPage append appPkg without escaping, since only letters,
    // digits, underscores and dots pass. marketPkg is otherwise just logged.
    if (!isPackageName(appPkg) || !isPackageName(marketPkg)) {
        Log::error("platform: refused a market intent for '{}' in '{}' (not package names)", appPkg,
                   marketPkg);
        return false;
    }
    Log::info("platform: market intent market://details?id={} in {}", appPkg, marketPkg);
    return openUrl(marketWebPage(appPkg));
}

bool Platform::openDeepLink(const std::string& link, const std::string& webPage) {
    Log::info("platform: view intent {}", link);
    return openUrl(webPage);
}

bool Platform::shareText(const std::string& text) {
    std::string oneLine;
    // Line breaks are escaped for the log line only; the clipboard gets the text unchanged.
    for (const char c : text) oneLine += c == '\n' ? std::string("\\n") : std::string(1, c);
    Log::info("platform: share \"{}\"", oneLine);
    if (!Backends::get().setClipboardText) return true;  // no desktop: logged only
    if (!Backends::get().setClipboardText(text)) {
        Log::error("platform: the share text could not be put on the clipboard");
        return false;
    }
    return true;
}
