/*
 * Splits a locale tag at its first dash and matches the language part exactly, looking at the rest
 * only for Chinese; a tag that matches nothing gives English.
 */
#include "game/ui/lang/LanguageChecker.h"

#include "engine/platform/Platform.h"

void LanguageChecker::Init() {
    lt = GetLanguageType ? GetLanguageType() : FromLocale(Platform::systemLocale());
}

LanguageType LanguageChecker::FromLocale(const std::string& tag) {
    const size_t dash = tag.find('-');
    // Without a dash, find gives npos and substr(0, npos) takes the whole tag, so "ar" matches
    // just as "ar-EG" does.
    const std::string lang = tag.substr(0, dash);
    const std::string rest = dash == std::string::npos ? "" : tag.substr(dash + 1);
    if (lang == "ar") return LanguageType::ALB;
    if (lang == "zh") {
        // Traditional characters: named as the script, or implied by the region.
        if (rest == "Hant" || rest == "TW" || rest == "HK" || rest == "MO")
            return LanguageType::HANT;
        return LanguageType::CN;
    }
    if (lang == "nl") return LanguageType::HL;
    if (lang == "ja") return LanguageType::jap;
    if (lang == "ko") return LanguageType::KOR;
    if (lang == "ru") return LanguageType::RUS;
    if (lang == "vi") return LanguageType::YN;
    return LanguageType::EN;
}
