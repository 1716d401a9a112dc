/*
 * Checks how vectors and colours are read from and written as comma-separated text, and how list
 * lookups treat bad indices.
 */
#include "game/track/Utils.h"

#include <gtest/gtest.h>

TEST(Utils, VectorsAndColoursAsText) {
    // A field that is blank, unreadable or not finite counts as 0 but keeps its place, so ",,7"
    // sets only z.
    const std::pair<std::string, glm::vec3> cases[] = {
        {"", {0, 0, 0}},        {"1.5", {1.5f, 0, 0}},         {"1,2", {1, 2, 0}},
        {"1,2,3,4", {1, 2, 3}}, {"a,-2.25,x", {0, -2.25f, 0}}, {" 3 ,4,5", {3, 4, 5}},
        {",,7", {0, 0, 7}},     {"1e2,inf,nan", {100, 0, 0}},
    };
    for (const auto& [text, v] : cases) EXPECT_EQ(Utils::ParseString(text), v) << text;
    EXPECT_EQ(Utils::ParseStringToColor("0.5,1,0"), glm::vec4(0.5f, 1, 0, 1));
    EXPECT_EQ(Utils::V3ToString({1.5f, -2, 0.1f}, false), "1.5,-2,0.1");
    EXPECT_EQ(Utils::V3ToString({1.5f, -2, 0.1f}, true), "1.5,-2");
    // Alpha is not written, so 0.5 would read back as 1.
    EXPECT_EQ(Utils::ColorToString({1, 0.25f, 0, 0.5f}), "1,0.25,0");
    const std::vector<int> list{4, 5};
    EXPECT_EQ(Utils::GetElement(list, -1), nullptr);
    EXPECT_EQ(Utils::GetElement(list, 2), nullptr);
    EXPECT_EQ(*Utils::GetElement(list, 1), 5);
}
