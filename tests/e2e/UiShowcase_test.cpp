// The widget showcase played by a script, headless: what a tap on a toggle, a
// drag on the list and a tap on a tab leave in the dumped scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

const nlohmann::json* findNode(const nlohmann::json& nodes, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (const auto& n : nodes) {
        if (n["name"] != first) continue;
        if (slash == std::string::npos) return &n;
        if (const nlohmann::json* f = findNode(n["children"], path.substr(slash + 1))) return f;
    }
    return nullptr;
}

// The fields of the node's component of `type` (components and fields are parallel lists).
nlohmann::json fieldsOf(const nlohmann::json& node, const std::string& type) {
    for (size_t i = 0; i < node["components"].size(); ++i)
        if (node["components"][i] == type) return node["fields"][i];
    return nullptr;
}

// The texts of the list's shown rows, in order.
std::vector<std::string> rowTexts(const nlohmann::json& scene) {
    std::vector<std::string> out;
    const nlohmann::json* content = findNode(scene, "Canvas/lists/list/viewport/content");
    if (!content) return out;
    for (const auto& row : (*content)["children"]) {
        if (!row["active"].get<bool>()) continue;
        out.push_back(fieldsOf(row["children"][0], "Text")["text"]);
    }
    return out;
}

struct Shown {
    bool vibrateOn = false;
    int tab = -1;
    float listScroll = 0.f;
    std::vector<std::string> rows;
};

Shown shown(const nlohmann::json& scene) {
    Shown s;
    if (const auto* t = findNode(scene, "Canvas/controls/togVibrate"))
        s.vibrateOn = fieldsOf(*t, "ZelBtnToggle")["isOn"];
    if (const auto* t = findNode(scene, "Canvas/tabs"))
        s.tab = fieldsOf(*t, "ZelTab")["CurSelected"];
    if (const auto* c = findNode(scene, "Canvas/lists/list/viewport/content"))
        s.listScroll = (*c)["localPosition"][1];
    s.rows = rowTexts(scene);
    return s;
}

TEST(UiShowcaseRun, ATapADragAndATabChangeWhatTheSceneShows) {
    const fs::path work = freshDir("ui-showcase");
    const std::string data = (work / "data").string();
    const std::string args = "--scene scenes/ui_showcase.json --frames 150 --data-dir " + data;

    RunResult before = runGame(work, args);
    ASSERT_EQ(before.exitCode, 0) << before.log;
    EXPECT_EQ(before.report["errorCount"], 0) << before.log;
    const Shown a = shown(before.scene);
    EXPECT_FALSE(a.vibrateOn);
    EXPECT_EQ(a.tab, 0);
    ASSERT_EQ(a.rows.size(), 12u);
    EXPECT_EQ(a.rows[0], "Skins 1");
    EXPECT_NEAR(a.listScroll, 0.f, 0.5f);

    // The list sits at x 142, y 580 of the 540 x 960 window; the drag pulls it up 100 pixels
    // (200 canvas units), then lets go.
    const fs::path script = work / "play.txt";
    std::ofstream(script) << "10 tap Canvas/tabs/tab1\n"
                             "40 down 142 640\n"
                             "41 move 142 620\n"
                             "42 move 142 590\n"
                             "43 move 142 560\n"
                             "44 move 142 540\n"
                             "45 up 142 540\n"
                             "100 tap Canvas/controls/togVibrate\n";
    RunResult after = runGame(work, args + " --script " + script.string());
    ASSERT_EQ(after.exitCode, 0) << after.log;
    EXPECT_EQ(after.report["errorCount"], 0) << after.log;
    const Shown b = shown(after.scene);
    EXPECT_TRUE(b.vibrateOn);
    EXPECT_EQ(b.tab, 1);
    ASSERT_EQ(b.rows.size(), 12u);
    EXPECT_EQ(b.rows[0], "Effects 1");
    EXPECT_EQ(b.rows[11], "Effects 12");
    // Scrolled by the drag and its inertia, and still inside the content's range.
    EXPECT_GT(b.listScroll, 150.f);
    EXPECT_LE(b.listScroll, 12 * 90 - 10 - 420 + 0.5f);
    fs::remove_all(work);
}

}  // namespace
