/*
 * Runs the level validator over the shipped level file and over copies with one deliberate change
 * each. The fixture loads the levels as text and builds the validator from the footprint table;
 * the first test expects an empty problem list. The second parses the text, damages it, dumps it
 * and expects a given piece of text among the problems. The shipped file is never written to, so
 * the cases do not affect one another.
 */
#include "tools/levels/LevelValidator.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/JsonRecord.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::string kRoot = GLOMER_SOURCE_DIR;

struct Shipped : ::testing::Test {
    std::string levels = slurp(kRoot + "/assets/Datas/datas.json");
    LevelValidator validator{slurp(kRoot + "/tools/levels/footprints.json")};

    // A copy of the shipped file with one change.
    std::string broken(const std::function<void(nlohmann::json&)>& change) {
        // Each call parses the text anew, so `change` works on a private copy and `levels` stays
        // as loaded.
        nlohmann::json j = nlohmann::json::parse(levels);
        change(j);
        return j.dump();
    }
    static bool mentions(const std::vector<std::string>& problems, const std::string& what) {
        for (const auto& p : problems) {
            if (p.find(what) != std::string::npos) return true;
        }
        return false;
    }
    // Index of the first module whose hardLvl equals `cls`, or -1. The search starts at 1, so
    // module 0 is never picked. Callers index with the result directly, so the class must occur in
    // the file.
    static int firstOfClass(const nlohmann::json& j, int cls) {
        for (size_t i = 1; i < j["lvls"].size(); ++i) {
            if (j["lvls"][i]["hardLvl"] == cls) return static_cast<int>(i);
        }
        return -1;
    }
};

}  // namespace

TEST_F(Shipped, TheShippedLevelsPassTheValidator) {
    // slurp gives an empty string for a file it cannot open, so this stops the test before the
    // validator runs on nothing.
    ASSERT_FALSE(levels.empty());
    const auto problems = validator.checkText(levels);
    EXPECT_TRUE(problems.empty()) << LevelValidator::join(problems);
}

TEST_F(Shipped, ABrokenCopyFailsWithAClearMessage) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> change;
        std::string message;
    };
    const Case cases[] = {
        {"a wall of wood across the road",
         [](nlohmann::json& j) {
             auto& m = j["lvls"][firstOfClass(j, 1)];
             // The three obstacles stand at z 15, while the expected text stops after "14." so
             // that any fraction matches.
             for (float x : {-0.7f, 0.f, 0.7f}) {
                 m["obstacle"].push_back({{"id", 3},
                                          {"pos", {{"x", x}, {"y", 0}, {"z", 15}}},
                                          {"param", 0},
                                          {"speed", 0}});
             }
         },
         "no lane for a ball of start size at z 14."},
        {"a gap without a button",
         [](nlohmann::json& j) {
             auto& m = j["lvls"][firstOfClass(j, 0)];
             // Emptying dyobstacle takes away the module's buttons, so road 7 has none before it.
             m["roads"][1] = 7;
             m["dyobstacle"] = nlohmann::json::array();
         },
         "has no button trigger before it"},
        {"a hazard at the module's start",
         [](nlohmann::json& j) {
             // z 0.5 lies inside the 1.50 margin named in the message.
             j["lvls"][firstOfClass(j, 2)]["hills"].push_back(
                 {{"id", 1}, {"pos", {{"x", 0.5}, {"y", 0}, {"z", 0.5}}}, {"param", 0}});
         },
         "within 1.50 of the module's ends"},
        {"a reference outside its list",
         [](nlohmann::json& j) { j["lvls"][3]["coinUnits"][0]["id"] = 99; },
         "module 3 (id 3) field coinUnits[0].id"},
        {"too few Start modules",
         [](nlohmann::json& j) {
             // Every class 6 module is moved to class 0, so the count for Start drops to 0 and not
             // just below its limit.
             for (auto& m : j["lvls"]) {
                 if (m["hardLvl"] == 6) m["hardLvl"] = 0;
             }
         },
         "class Start has 0 modules"},
        {"a piece kind that the Hard modules never use",
         [](nlohmann::json& j) {
             for (auto& m : j["lvls"]) {
                 if (m["hardLvl"] == 2) m["sliders"] = nlohmann::json::array();
             }
         },
         "no Hard module uses slider 1"},
        {"a coin on a hole",
         [](nlohmann::json& j) {
             auto& m = j["lvls"][firstOfClass(j, 1)];
             m["roads"][0] = 6;
             m["coinUnits"].push_back({{"id", 1},
                                       {"startPos", {{"x", 0}, {"y", 0.27}, {"z", 5}}},
                                       {"length", 1},
                                       {"space", 1},
                                       {"formula", 1}});
         },
         "on a closed piece"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the wanted text must appear; a change may break further rules too, and their
        // messages are ignored.
        const auto problems = validator.checkText(broken(c.change));
        EXPECT_TRUE(mentions(problems, c.message)) << "wanted: " << c.message << "\ngot:\n"
                                                   << LevelValidator::join(problems);
    }
}
