#pragma once
// One row of the language table "table/Language": a key (the text's source
// string, mostly Chinese) and the text in each language's column.
#include <string>

#include "game/ui/lang/LanguageType.h"

struct Language {
    std::string key;
    std::string cn;
    std::string en;
    std::string hant;
    std::string jap;
    std::string kor;
    std::string rus;
    std::string alb;
    std::string hl;
    std::string flb;
    std::string yn;
    std::string yd;

    // The column of a language; EN and any value out of range read `en`.
    const std::string& Text(LanguageType t) const {
        switch (t) {
            case LanguageType::CN:
                return cn;
            case LanguageType::HANT:
                return hant;
            case LanguageType::jap:
                return jap;
            case LanguageType::KOR:
                return kor;
            case LanguageType::RUS:
                return rus;
            case LanguageType::ALB:
                return alb;
            case LanguageType::HL:
                return hl;
            case LanguageType::FLB:
                return flb;
            case LanguageType::YN:
                return yn;
            case LanguageType::YD:
                return yd;
            default:
                return en;
        }
    }

    template <class V>
    void visit(V& v) {
        v("key", key);
        v("cn", cn);
        v("en", en);
        v("hant", hant);
        v("jap", jap);
        v("kor", kor);
        v("rus", rus);
        v("alb", alb);
        v("hl", hl);
        v("flb", flb);
        v("yn", yn);
        v("yd", yd);
    }
};
