#pragma once
// Every text the player reads is looked up here by key (the text's source
// string, mostly Chinese). The manager loads the language table on first use,
// decides the language (the device's on first run, later the player's choice)
// and announces changes, on which self-localising labels re-text themselves.
//
//   LanguageManager::inst().GetTxt("分享标题")         // in the current language
//   LanguageManager::inst().languageType(LanguageType::RUS);  // stored, announced
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/frame/Single.h"
#include "game/ui/lang/Language.h"
#include "game/ui/lang/LanguageType.h"

class LanguageManager : public Single<LanguageManager> {
public:
    static constexpr const char* OnLanguageChangeKey = "OnLanguageChange";
    // Settings keys: the chosen language, and 1 once the player has chosen one.
    static constexpr const char* LanguageTypeKey = "_languageType";
    static constexpr const char* LanguageChangedKey = "_language_changeed";
    // The text asset that holds the default language when the device's is not used.
    static constexpr const char* LanguageSetAsset = "languageSet";

    // When set, answers the lookups of keys that the table has.
    std::function<std::string(const std::string& key, LanguageType t)> GetTxtLogic;
    // The single listener slot called on every change (the skin screen takes it).
    std::function<void()> OnLanguageChange;

    // The table by key; a later row with the same key replaces the earlier.
    std::unordered_map<std::string, Language> languages;
    bool isInit = false;
    bool UseSystemLanguage = true;
    bool CanChangeWhenUseSystem = true;

    // The keys of the language titles, each shown in its own language.
    static inline const std::vector<std::string> languageTitle = {"English", "CN", "HANT"};

    // Decides the language and builds the table, once; later calls return at once.
    // Nothing is stored and no change is announced.
    void Init();

    // The text of `key` in the current language / in `t`. An empty key logs an
    // error and gives ""; a key the table lacks gives the key itself; an empty
    // column gives "" (there is no fallback to another language).
    std::string GetTxt(const std::string& key);
    std::string GetTxt(const std::string& key, LanguageType t);

    LanguageType languageType();
    // Sets the language, stores the choice and announces it. A value outside
    // the eleven languages is refused with an error.
    void languageType(LanguageType value);

    const std::vector<std::string>& GetLanguageTitle();
    const std::vector<std::string>& GetLanguageTitleArray() { return GetLanguageTitle(); }

    // The run report's summary: the language, its column and name, the device's pick.
    nlohmann::ordered_json Report();

private:
    // The language decided at start: the device's, or the stored choice.
    LanguageType StartLanguage();
    static LanguageType DefaultFromAsset();

    std::vector<std::string> _languageTitle;
    bool titlesBuilt_ = false;
    LanguageType _languageType = LanguageType::EN;
};
