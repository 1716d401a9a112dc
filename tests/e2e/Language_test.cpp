// The language as a player meets it: the device's on the first launch, the
// player's choice on every later one, told by the run report.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Settings.h"
#include "support/Run.h"
#include "tests/e2e/SceneDump.h"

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

// Each self-localising label of a dumped scene: its key and text.
struct DumpedLabel {
    std::string key, text;
};

// The way a dumped node's content runs (RectTransform::Direction), -1 without a rectangle.
int dumpedDirection(const nlohmann::json& node) {
    const auto& types = node["components"];
    for (size_t i = 0; i < types.size() && i < node["fields"].size(); ++i)
        if (types[i] == "RectTransform") return node["fields"][i].value("direction", -1);
    return -1;
}

void collectLabels(const nlohmann::json& node, std::vector<DumpedLabel>& out) {
    const auto& types = node["components"];
    const auto& fields = node["fields"];
    DumpedLabel l;
    bool localised = false;
    for (size_t i = 0; i < types.size() && i < fields.size(); ++i) {
        if (types[i] == "Text") {
            l.text = fields[i].value("text", "");
        } else if (types[i] == "ZelLanguageComponent") {
            localised = true;
            l.key = fields[i].value("key", "");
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
        // The showcase runs right to left in Arabic only (its labels keep to the right).
        ASSERT_FALSE(r.scene.empty());
        EXPECT_EQ(dumpedDirection(r.scene[0]), lt == 6 ? 2 : 1) << columns[lt];
        ASSERT_GT(labels.size(), 20u);
        for (const DumpedLabel& l : labels) {
            std::string expected;
            for (const auto& row : table)
                if (row["key"] == l.key) expected = row[columns[lt]];
            EXPECT_EQ(l.text, expected) << l.key << " in " << columns[lt];
        }
        fs::remove_all(work);
    }
}

}  // namespace

namespace {

// The skin screen in Arabic, pressed where a player sees its parts: the tabs and the grid run
// right to left, so the effects tab and the third effect are at the mirror of their places in
// English (x = 347 and 332 of the 540 wide window there).
TEST(LanguageRun, InArabicTheSkinScreensTabsAndGridRunRightToLeft) {
    const fs::path work = freshDir("language-rtl-skin");
    std::ofstream(work / "skin.txt") << "120 tap ui/uis/screens/GameUI/home/menu/btnSkin\n"
                                        "200 down 193 474\n202 up\n"
                                        "240 down 208 612\n242 up\n";
    const RunResult r =
        runGame(work / "run",
                "--frames 280 --seed 1 --ads fill=0 --script " + (work / "skin.txt").string() +
                    " --data-dir " + (work / "data").string(),
                deviceLocale("ar_EG.UTF-8"));
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(dumpedDirection(*dumpNode(r.scene, "ui")), 2);
    const nlohmann::json* par = dumpNode(r.scene, "ui/uis/screens/SkinUI/stage/effPar");
    ASSERT_TRUE(par && par->contains("children")) << r.log;
    ASSERT_EQ((*par)["children"].size(), 1u);
    EXPECT_EQ((*par)["children"][0]["name"], "11002");
    fs::remove_all(work);
}

}  // namespace
