#pragma once
// Application and device facts, and the desktop stand-ins for phone services.
#include <string>

class Platform {
public:
    static const std::string& productName();  // "Glomer"
    static const std::string& packageId();
    // The persistent data folder (ends without a slash). Set by the engine
    // from --data-dir, else the per-user folder of the backends (SDL's
    // preference path on the desktop), else ./glomer-data.
    static const std::string& dataFolder();
    static void setDataFolder(const std::string& dir);
    // A random identifier made once and kept in the data folder (never a hardware id).
    static std::string deviceUniqueIdentifier();
    static std::string graphicsDeviceId();
    // Two-letter system language code ("en", "zh", ...), from the locale.
    static std::string systemLanguage();
    // The system locale as a tag: language in lower case, then the script or
    // region ("ja-JP", "zh-TW", "zh-Hant", "ar"); "en" when none is set.
    static std::string systemLocale();
    // The same from a POSIX locale name ("zh_TW.UTF-8@x", "ja_JP"); empty for
    // "C", "POSIX" or anything that does not start with a language code.
    static std::string localeTag(const std::string& posixName);
    // Opens an http(s) address in the desktop browser; anything else is refused.
    static bool openUrl(const std::string& url);
    // Asks the loop to end after the current frame.
    static void quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void resetQuit() { quitRequested_ = false; }

private:
    static inline bool quitRequested_ = false;
};
