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

namespace {

// Each self-localising label of a dumped scene: its key, text and alignment,
// and the alignment its language-neutral layout gave it.
struct DumpedLabel {
    std::string key, text;
    int alignment = -1, ltrAlignment = -1;
};

void collectLabels(const nlohmann::json& node, std::vector<DumpedLabel>& out) {
    const auto& types = node["components"];
    const auto& fields = node["fields"];
    DumpedLabel l;
    bool localised = false;
    for (size_t i = 0; i < types.size() && i < fields.size(); ++i) {
        if (types[i] == "Text") {
            l.text = fields[i].value("text", "");
            l.alignment = fields[i].value("alignment", -1);
        } else if (types[i] == "ZelLanguageComponent") {
            localised = true;
            l.key = fields[i].value("key", "");
            l.ltrAlignment = fields[i].value("ltrAlignment", -1);
        }
    }
    if (localised) out.push_back(l);
    for (const auto& c : node["children"]) collectLabels(c, out);
}

TEST(LanguageRun, TheShowcaseIsTextedInEachOfTheElevenLanguages) {
    const nlohmann::json table = nlohmann::json::parse(
        readAll(fs::path(GLOMER_SOURCE_DIR) / "assets/table/Language.json"))["list"];
    const char* columns[] = {"en",  "cn", "hant", "jap", "kor", "rus",
                             "alb", "hl", "flb",  "yn",  "yd"};
    for (int lt = 0; lt < 11; ++lt) {
        const fs::path work = freshDir(std::string("language-showcase-") + columns[lt]);
        const std::string data = (work / "data").string();
        fs::create_directories(data);
        {
            Settings s;
            s.open((fs::path(data) / "settings.db").string());
            s.setInt("_languageType", lt);
            s.setInt("_language_changeed", 1);
        }
        RunResult r =
            runGame(work, "--scene scenes/lang_showcase.json --frames 3 --data-dir " + data,
                    deviceLocale("en_US.UTF-8"));
        ASSERT_EQ(r.exitCode, 0) << r.log;
        EXPECT_EQ(r.report["errorCount"], 0) << r.log;
        std::vector<DumpedLabel> labels;
        for (const auto& root : r.scene) collectLabels(root, labels);
        ASSERT_GT(labels.size(), 20u);
        for (const DumpedLabel& l : labels) {
            std::string expected;
            for (const auto& row : table)
                if (row["key"] == l.key) expected = row[columns[lt]];
            EXPECT_EQ(l.text, expected) << l.key << " in " << columns[lt];
            // Start-aligned labels start at the right in Arabic only.
            const bool mirrored = lt == 6 && l.ltrAlignment % 3 == 0;
            EXPECT_EQ(l.alignment, mirrored ? l.ltrAlignment + 2 : l.ltrAlignment) << l.key;
        }
        fs::remove_all(work);
    }
}

}  // namespace
