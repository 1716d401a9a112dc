// The real executable lays out the first run of the shipped levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

const nlohmann::json* child(const nlohmann::json& n, const std::string& name) {
    for (const auto& c : n["children"]) {
        if (c["name"] == name) return &c;
    }
    return nullptr;
}

TEST(TrackRun, TheFirstRunShowsTheStartModuleAndTwoMoreAtRoadOffsetsZeroThreeAndSix) {
    const fs::path work = freshDir("track");
    RunResult r = runGame(work, "--frames 10 --seed 5 --data-dir " + (work / "data").string());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    const nlohmann::json* scene = nullptr;
    for (const auto& n : r.scene) {
        if (n["name"] == "scene") scene = &n;
    }
    ASSERT_NE(scene, nullptr);
    const nlohmann::json* roads = child(*scene, "roads");
    ASSERT_NE(roads, nullptr);
    std::vector<float> zs;
    for (const auto& road : (*roads)["children"]) {
        if (road["activeInHierarchy"]) zs.push_back(road["localPosition"][2].get<float>());
    }
    std::sort(zs.begin(), zs.end());
    // Three modules of three road pieces each, 10 units a piece: offsets 0, 3 and 6.
    EXPECT_EQ(zs, (std::vector<float>{0, 10, 20, 30, 40, 50, 60, 70, 80}));
    // Coin blocks lie on those modules, under the coin group.
    const nlohmann::json* coins = child(*scene, "coins");
    ASSERT_NE(coins, nullptr);
    int active = 0;
    for (const auto& c : (*coins)["children"]) {
        if (!c["activeInHierarchy"]) continue;
        ++active;
        EXPECT_GE(c["localPosition"][2].get<float>(), 0.f);
        EXPECT_LT(c["localPosition"][2].get<float>(), 90.f);
    }
    EXPECT_GT(active, 0);
    // The authored templates are hidden once taken apart.
    for (const auto& n : r.scene) {
        if (n["name"] == "resources") {
            EXPECT_FALSE(n["active"]);
        }
    }
    fs::remove_all(work);
}

}  // namespace
