// The language table the game ships: well formed, every row filled in all
// eleven languages, and a row for every key that the code or a UI layout
// looks up. Screens that add labels or GetTxt calls rely on this test to keep
// the table whole: keys must be written as literals at the call
// (GetTxt("…")) or in a layout's ZelLanguageComponent "key" field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "game/ui/lang/Language.h"
#include "game/ui/lang/LanguageManager.h"
#include "game/ui/lang/LanguageType.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = GLOMER_SOURCE_DIR;
const char* kColumns[] = {"cn", "en", "hant", "jap", "kor", "rus", "alb", "hl", "flb", "yn", "yd"};

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

nlohmann::json tableRows() {
    const nlohmann::json doc =
        nlohmann::json::parse(readText(kSource / "assets/table/Language.json"));
    return doc.at("list");
}

std::set<std::string> tableKeys() {
    std::set<std::string> keys;
    for (const auto& row : tableRows()) keys.insert(row.at("key").get<std::string>());
    return keys;
}

// The literal keys of the GetTxt calls in a source text.
std::vector<std::string> literalKeys(const std::string& text) {
    static const std::regex call(R"re(GetTxt\s*\(\s*"((?:[^"\\]|\\.)*)")re");
    std::vector<std::string> keys;
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
        keys.push_back((*it)[1].str());
    return keys;
}

// Keys looked up with a literal in the game's code.
std::map<std::string, std::string> codeKeys() {
    std::map<std::string, std::string> keys;  // key -> first file
    for (const char* dir : {"game", "app"}) {
        for (const auto& e : fs::recursive_directory_iterator(kSource / dir)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            for (const std::string& k : literalKeys(readText(e.path())))
                keys.emplace(k, fs::relative(e.path(), kSource).string());
        }
    }
    return keys;
}

// Keys of layouts: the "key" of every ZelLanguageComponent, and the titles that
// tab bars and the skin screen look up, in every scene and prefab.
void collectLayoutKeys(const nlohmann::json& j, const std::string& file,
                       std::map<std::string, std::string>& keys) {
    if (j.is_array()) {
        for (const auto& e : j) collectLayoutKeys(e, file, keys);
        return;
    }
    if (!j.is_object()) return;
    const auto type = j.find("type");
    const auto fields = j.find("fields");
    if (type != j.end() && type->is_string() && fields != j.end() && fields->is_object()) {
        const std::string t = *type;
        if (t == "ZelLanguageComponent" && fields->contains("key"))
            keys.emplace(fields->at("key").get<std::string>(), file);
        for (const char* titles : {"titles", "skinTitle"}) {
            if ((t == "ZelTab" || t == "SkinUI") && fields->contains(titles))
                for (const auto& k : fields->at(titles)) keys.emplace(k.get<std::string>(), file);
        }
    }
    for (const auto& [name, value] : j.items()) collectLayoutKeys(value, file, keys);
}

std::map<std::string, std::string> layoutKeys() {
    std::map<std::string, std::string> keys;
    for (const auto& e : fs::recursive_directory_iterator(kSource / "assets")) {
        if (e.path().extension() != ".json") continue;
        const nlohmann::json j = nlohmann::json::parse(readText(e.path()), nullptr, false);
        if (!j.is_discarded()) collectLayoutKeys(j, fs::relative(e.path(), kSource).string(), keys);
    }
    return keys;
}

TEST(LanguageTable, EveryRowHasItsKeyAndAllElevenColumnsFilled) {
    const nlohmann::json rows = tableRows();
    ASSERT_FALSE(rows.empty());
    std::set<std::string> seen;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        ASSERT_TRUE(row.is_object()) << "row " << i;
        const std::string key = row.value("key", "");
        EXPECT_FALSE(key.empty()) << "row " << i << " has no key";
        EXPECT_TRUE(seen.insert(key).second) << "key '" << key << "' appears twice";
        EXPECT_EQ(row.size(), 12u) << "'" << key << "' has other members than key and the columns";
        for (const char* col : kColumns) {
            const auto it = row.find(col);
            ASSERT_TRUE(it != row.end() && it->is_string()) << "'" << key << "' lacks " << col;
            const std::string text = *it;
            EXPECT_FALSE(text.empty()) << "'" << key << "' is empty in " << col;
            EXPECT_TRUE(text.front() != ' ' && text.back() != ' ')
                << "'" << key << "' has stray spaces in " << col;
        }
    }
    // The columns are the ones each language reads.
    for (int32_t v = 0; v < LanguageTypes::Count; ++v)
        EXPECT_TRUE(rows[0].contains(LanguageTypes::Column(static_cast<LanguageType>(v))));
}

TEST(LanguageTable, EveryKeyTheCodeLooksUpHasARow) {
    const std::set<std::string> table = tableKeys();
    // Keys that the code holds in variables rather than at the call.
    std::vector<std::string> held = {"没有可用视频", "New Skin", "New Effect",
                                     "分享标题",     "分享内容", "游客"};
    held.insert(held.end(), LanguageManager::languageTitle.begin(),
                LanguageManager::languageTitle.end());
    for (const std::string& k : held) EXPECT_TRUE(table.count(k)) << "no row for '" << k << "'";
    for (const auto& [key, file] : codeKeys())
        EXPECT_TRUE(table.count(key)) << "'" << key << "' (looked up in " << file << ") has no row";
    // The scan sees calls however they are written.
    const std::string sample =
        R"(UtilsUI::SetText(t, lm.GetTxt("复活")); GetTxt( "a\"b" , LanguageType::EN);
        LanguageManager::inst().GetTxt(key);)";
    EXPECT_EQ(literalKeys(sample), (std::vector<std::string>{"复活", "a\\\"b"}));
}

TEST(LanguageTable, EveryKeyALayoutShowsHasARow) {
    const std::set<std::string> table = tableKeys();
    for (const auto& [key, file] : layoutKeys())
        EXPECT_TRUE(table.count(key)) << "'" << key << "' (a label in " << file << ") has no row";
    // The scan finds labels at any depth, and the titles of tab bars.
    const nlohmann::json sample = nlohmann::json::parse(R"([{"name":"ui","children":[
        {"name":"t","components":[{"type":"Text","fields":{"text":"x"}},
                                  {"type":"ZelLanguageComponent","fields":{"key":"设置"}}]},
        {"name":"tab","components":[{"type":"ZelTab","fields":{"titles":["皮肤","特效"]}}]}]}])");
    std::map<std::string, std::string> found;
    collectLayoutKeys(sample, "sample", found);
    EXPECT_EQ(found.size(), 3u);
    EXPECT_TRUE(found.count("设置") && found.count("皮肤") && found.count("特效"));
}

TEST(LanguageTable, TheLanguageSettingHoldsALanguageNumber) {
    std::string text = readText(kSource / "assets/languageSet.txt");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    EXPECT_EQ(text, "0");
}

}  // namespace
