#pragma once
// The game's languages. The value is what the settings store and the home
// screen's language list use; each language has its own column in the
// language table and a name in its own script for the list.
#include <cstdint>

enum class LanguageType : int32_t {
    EN = 0,
    CN = 1,
    HANT = 2,
    jap = 3,
    KOR = 4,
    RUS = 5,
    ALB = 6,
    HL = 7,
    FLB = 8,
    YN = 9,
    YD = 10,
};

struct LanguageTypes {
    static constexpr int32_t Count = 11;

    static constexpr bool IsValid(int32_t v) { return v >= 0 && v < Count; }

    // The column of the language table ("en", "cn", ...); "en" for a value out of range.
    static constexpr const char* Column(LanguageType t) {
        switch (t) {
            case LanguageType::CN:
                return "cn";
            case LanguageType::HANT:
                return "hant";
            case LanguageType::jap:
                return "jap";
            case LanguageType::KOR:
                return "kor";
            case LanguageType::RUS:
                return "rus";
            case LanguageType::ALB:
                return "alb";
            case LanguageType::HL:
                return "hl";
            case LanguageType::FLB:
                return "flb";
            case LanguageType::YN:
                return "yn";
            case LanguageType::YD:
                return "yd";
            default:
                return "en";
        }
    }

    // The name shown in the language list; "English" for a value out of range.
    static constexpr const char* DisplayName(LanguageType t) {
        switch (t) {
            case LanguageType::CN:
                return "中文";
            case LanguageType::HANT:
                return "中文(繁體)";
            case LanguageType::jap:
                return "日本語";
            case LanguageType::KOR:
                return "한국어";
            case LanguageType::RUS:
                return "русский язык";
            case LanguageType::ALB:
                return "أرابيا";
            case LanguageType::HL:
                return "Nederland";
            case LanguageType::FLB:
                return "Pilipinas";
            case LanguageType::YN:
                return "Việt Nam";
            case LanguageType::YD:
                return "हिन्दी";
            default:
                return "English";
        }
    }

    // Whether the language is written right to left.
    static constexpr bool IsRightToLeft(LanguageType t) { return t == LanguageType::ALB; }
};
