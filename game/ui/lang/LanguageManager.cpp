/*
 * Looks texts up by key in a map copied once from the language table, in a language settled at the
 * same moment. Lookups and the language getter and setter run Init first, so callers need no
 * set-up order of their own. A language change is checked, kept in memory, stored together with
 * the mark that the player chose it, and then announced; a rejected number stops before any of
 * that.
 */
#include "game/ui/lang/LanguageManager.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/Platform.h"
#include "game/device/AssetManager.h"
#include "game/frame/EventBroader.h"
#include "game/ui/lang/LanguageChecker.h"
#include "game/ui/lang/LanguageList.h"

void LanguageManager::Init() {
    if (isInit) return;
    // Set before the work, so a call back into this manager during start-up, such as from a hook,
    // returns here instead of recursing.
    isInit = true;
    _languageType = StartLanguage();
    for (const Language& row : LanguageList::list()) languages[row.key] = row;
}

LanguageType LanguageManager::StartLanguage() {
    Settings& s = Settings::get();
    if (UseSystemLanguage) {
        LanguageChecker::inst().Init();
        const LanguageType device = LanguageChecker::inst().lt;
        // The stored language counts only once the mark is 1; until then a change of the device's
        // language is followed at the next start.
        if (!CanChangeWhenUseSystem || s.getInt(LanguageChangedKey, 0) != 1) return device;
        const int32_t stored = s.getInt(LanguageTypeKey, 0);
        if (LanguageTypes::IsValid(stored)) return static_cast<LanguageType>(stored);
        // A value no language has cannot pick a column: the device decides.
        Log::error("language: stored {} is {}, not a language; using the device's ({})",
                   LanguageTypeKey, stored, LanguageTypes::Column(device));
        return device;
    }
    const LanguageType def = DefaultFromAsset();
    const int32_t stored = s.getInt(LanguageTypeKey, static_cast<int32_t>(def));
    if (LanguageTypes::IsValid(stored)) return static_cast<LanguageType>(stored);
    Log::error("language: stored {} is {}, not a language; using the default ({})", LanguageTypeKey,
               stored, LanguageTypes::Column(def));
    return def;
}

LanguageType LanguageManager::DefaultFromAsset() {
    std::string text = AssetManager::inst().LoadText(LanguageSetAsset, "0");
    const size_t b = text.find_first_not_of(" \t\r\n");
    const size_t e = text.find_last_not_of(" \t\r\n");
    text = b == std::string::npos ? "" : text.substr(b, e - b + 1);
    int32_t v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole trimmed text must be one number in range: " 3\n" gives jap, while "3x" leaves the
    // x unread and "11" is past the last value, so both give English. Empty text fails in
    // from_chars.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !LanguageTypes::IsValid(v)) {
        Log::error("language: '{}' holds '{}', not a language number; using English",
                   LanguageSetAsset, text);
        return LanguageType::EN;
    }
    return static_cast<LanguageType>(v);
}

std::string LanguageManager::GetTxt(const std::string& key) {
    // Needed before _languageType is read as an argument; the Init in the other overload would
    // come too late.
    Init();
    return GetTxt(key, _languageType);
}

std::string LanguageManager::GetTxt(const std::string& key, LanguageType t) {
    Init();
    if (key.empty()) {
        Log::error("string.IsNullOrEmpty (key)");
        return "";
    }
    const auto it = languages.find(key);
    if (it == languages.end()) return key;
    if (GetTxtLogic) return GetTxtLogic(key, t);
    return it->second.Text(t);
}

LanguageType LanguageManager::languageType() {
    Init();
    return _languageType;
}

void LanguageManager::languageType(LanguageType value) {
    Init();
    const int32_t v = static_cast<int32_t>(value);
    if (!LanguageTypes::IsValid(v)) {
        Log::error("language: {} is not a language; the language stays {}", v,
                   LanguageTypes::Column(_languageType));
        return;
    }
    _languageType = value;
    {
        // The two values belong together: with the system language in use, StartLanguage ignores
        // the language unless the mark is there.
        auto tx = Settings::get().transaction();
        Settings::get().setInt(LanguageTypeKey, v);
        Settings::get().setInt(LanguageChangedKey, 1);
        tx.commit();
    }
    // Runs after the new value is in place, so a listener that reads the language back gets the
    // new one.
    if (OnLanguageChange) OnLanguageChange();
    EventBroader::inst().BroadEvent(OnLanguageChangeKey);
}

const std::vector<std::string>& LanguageManager::GetLanguageTitle() {
    // Each title has a fixed language, so one build serves for good and a language change need not
    // repeat it.
    if (!titlesBuilt_) {
        titlesBuilt_ = true;
        _languageTitle = {GetTxt(languageTitle[0], LanguageType::EN),
                          GetTxt(languageTitle[1], LanguageType::CN),
                          GetTxt(languageTitle[2], LanguageType::HANT)};
    }
    return _languageTitle;
}

nlohmann::ordered_json LanguageManager::Report() {
    // Runs Init as well, so the row count below is taken after the table was read.
    const LanguageType t = languageType();
    nlohmann::ordered_json j;
    j["languageType"] = static_cast<int32_t>(t);
    j["column"] = LanguageTypes::Column(t);
    j["name"] = LanguageTypes::DisplayName(t);
    j["chosen"] = Settings::get().getInt(LanguageChangedKey, 0) == 1;
    j["systemLocale"] = Platform::systemLocale();
    j["rows"] = languages.size();
    return j;
}
