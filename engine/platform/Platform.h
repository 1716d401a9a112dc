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
    // False (with an error in the log) when it is refused or cannot be opened.
    static bool openUrl(const std::string& url);
    // A phone's market intent: the app `appPkg` in the store app `marketPkg`
    // ("market://details?id=" + appPkg). Both must be package names. The
    // desktop has no store app: it opens the app's store web page instead.
    static bool openMarket(const std::string& appPkg, const std::string& marketPkg);
    // A phone's view intent for an app link (a store's own scheme). The
    // desktop cannot follow it and opens `webPage` (http or https) instead.
    static bool openDeepLink(const std::string& link, const std::string& webPage);
    // The web page the desktop opens for a market intent of `appPkg`.
    static std::string marketWebPage(const std::string& appPkg);
    // An Android package name: two or more dot-separated parts, each a letter
    // followed by letters, digits or underscores.
    static bool isPackageName(const std::string& s);
    // The share dialog of a phone, for a text. The desktop puts the text on the
    // clipboard (headless runs log it); false when there is no way to share.
    static bool shareText(const std::string& text);
    // Asks the loop to end after the current frame.
    static void quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void resetQuit() { quitRequested_ = false; }

private:
    static inline bool quitRequested_ = false;
};
