#pragma once
// Maps the device's system language to a game language. FLB and YD are never
// the device's pick: players reach them through the language list.
#include <functional>
#include <string>

#include "game/frame/Single.h"
#include "game/ui/lang/LanguageType.h"

class LanguageChecker : public Single<LanguageChecker> {
public:
    // The result of the last Init.
    LanguageType lt = LanguageType::EN;
    // When set, replaces the device mapping.
    std::function<LanguageType()> GetLanguageType;

    // Sets lt from the hook, else from the system locale the platform reports.
    void Init();

    // The game language for a locale tag ("ja-JP", "zh-TW", "zh-Hant", "ar").
    static LanguageType FromLocale(const std::string& tag);
};
