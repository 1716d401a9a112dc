// The language as a player meets it: the device's on the first launch, the
// player's choice on every later one, told by the run report.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Settings.h"
#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

std::string deviceLocale(const std::string& lang) {
    return "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=" + lang;
}

TEST(LanguageRun, TheFirstLaunchSpeaksTheDeviceLanguageAndALaterOneTheChoice) {
    struct Case {
        const char* lang;
        int languageType;
        const char* column;
        const char* name;
    };
    const Case cases[] = {{"ja_JP.UTF-8", 3, "jap", "日本語"}, {"ar_EG.UTF-8", 6, "alb", "أرابيا"}};
    for (const Case& c : cases) {
        const fs::path work = freshDir(std::string("language-run-") + c.column);
        const std::string data = (work / "data").string();
        RunResult r =
            runGame(work, "--frames 30 --seed 2 --data-dir " + data, deviceLocale(c.lang));
        ASSERT_EQ(r.exitCode, 0) << r.log;
        EXPECT_EQ(r.report["errorCount"], 0) << r.log;
        const auto& lang = r.report["language"];
        EXPECT_EQ(lang["languageType"], c.languageType) << c.lang;
        EXPECT_EQ(lang["column"], c.column);
        EXPECT_EQ(lang["name"], c.name);
        EXPECT_EQ(lang["chosen"], false);
        EXPECT_GT(lang["rows"].get<int>(), 50);

        // The player picks Russian; the next launch keeps it on any device.
        {
            Settings s;
            s.open((fs::path(data) / "settings.db").string());
            EXPECT_FALSE(s.has("_languageType"));
            s.setInt("_languageType", 5);
            s.setInt("_language_changeed", 1);
        }
        r = runGame(work, "--frames 10 --seed 2 --data-dir " + data, deviceLocale("ko_KR.UTF-8"));
        ASSERT_EQ(r.exitCode, 0) << r.log;
        EXPECT_EQ(r.report["language"]["column"], "rus");
        EXPECT_EQ(r.report["language"]["chosen"], true);
        fs::remove_all(work);
    }
}

}  // namespace
