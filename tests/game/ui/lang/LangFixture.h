#pragma once
// A clean world with no language manager, checker or loaded table, the device
// language taken from the locale variables the test sets, and the asset folder
// optionally pointed at a table of the test's own.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/core/Assets.h"
#include "game/device/AssetManager.h"
#include "game/ui/lang/LanguageChecker.h"
#include "game/ui/lang/LanguageList.h"
#include "game/ui/lang/LanguageManager.h"
#include "support/Fixture.h"
#include "support/Run.h"

class LangTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        realAssets_ = Assets::root();
        for (const char* v : kLocaleVars)
            if (const char* value = std::getenv(v)) savedLocale_[v] = value;
        resetLanguage();
        setDeviceLocale("en_US.UTF-8");
    }
    void TearDown() override {
        resetLanguage();
        Assets::setRoot(realAssets_);
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
        for (const char* v : kLocaleVars) {
            const auto it = savedLocale_.find(v);
            if (it == savedLocale_.end())
                unsetenv(v);
            else
                setenv(v, it->second.c_str(), 1);
        }
        WorldTest::TearDown();
    }

    static void resetLanguage() {
        Disposers::disposeAll();
        Assets::clearCache();
    }

    // The locale the device reports (only LANG set, as on a plain desktop session).
    static void setDeviceLocale(const std::string& posix) {
        for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(v);
        setenv("LANG", posix.c_str(), 1);
    }

    // A later launch: the managers and the table are made again, the store stays.
    static void restart() { resetLanguage(); }

    // Points the asset folder at one holding only this table (and languageSet,
    // when given; an empty text leaves the file out).
    void useAssets(const std::string& tableJson, const std::string& languageSet = "") {
        if (folder_.empty()) folder_ = freshDir("lang-" + std::to_string(++counter_));
        std::filesystem::create_directories(folder_ / "table");
        std::filesystem::remove(folder_ / "table" / "Language.json");
        std::filesystem::remove(folder_ / "languageSet.txt");
        if (!tableJson.empty()) std::ofstream(folder_ / "table" / "Language.json") << tableJson;
        if (!languageSet.empty()) std::ofstream(folder_ / "languageSet.txt") << languageSet;
        Assets::setRoot(folder_);
        resetLanguage();
    }

    static bool loggedError(const std::string& part) {
        for (const std::string& e : Log::errors())
            if (e.find(part) != std::string::npos) return true;
        return false;
    }

private:
    static constexpr const char* kLocaleVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::map<std::string, std::string> savedLocale_;
    std::filesystem::path realAssets_;
    std::filesystem::path folder_;
    static inline int counter_ = 0;
};
