/*
 * Checks animation data from the key up: a track interpolates between keyed values, a clip turns
 * running time into a time within its length, and a set reads named states with their tracks from
 * JSON. Expected values are compared exactly, which works because the times and values give exact
 * binary fractions.
 */
#include "engine/render/AnimationClip.h"

#include <gtest/gtest.h>

TEST(AnimationClip, SamplesKeysLinearlyAndHoldsTheEnds) {
    AnimTrack t;
    // Uneven gaps between the keys show that the blend uses each gap's own length. At 0.75,
    // halfway from 0.5 to 1.0, the sample is halfway from (0, 0, 0) to (10, 0, -2).
    t.keys = {{0.5f, {0, 0, 0, 0}}, {1.0f, {10, 0, -2, 0}}, {2.0f, {10, 5, 0, 0}}};
    struct Case {
        float time;
        glm::vec4 want;
    };
    const Case cases[] = {{0.0f, {0, 0, 0, 0}},   {0.5f, {0, 0, 0, 0}},      {0.75f, {5, 0, -1, 0}},
                          {1.0f, {10, 0, -2, 0}}, {1.5f, {10, 2.5f, -1, 0}}, {9.0f, {10, 5, 0, 0}}};
    for (const Case& c : cases) EXPECT_EQ(t.sample(c.time), c.want) << c.time;
}

TEST(AnimationClip, LoopingWrapsAndOnceClamps) {
    AnimationClip c;
    c.length = 2.0f;
    EXPECT_EQ(c.localTime(3.0f), 2.0f);
    EXPECT_EQ(c.localTime(-1.0f), 0.0f);
    c.loop = true;
    EXPECT_EQ(c.localTime(3.0f), 1.0f);
    // Two whole lengths are taken off: 4.5 - 2 * 2 = 0.5.
    EXPECT_EQ(c.localTime(4.5f), 0.5f);
}

TEST(AnimationSet, ReadsStatesAndTracks) {
    auto set = AnimationSet::fromJsonText(R"({"states":[
        {"name":"idle","length":2,"loop":true,"tracks":[
            {"property":"rotation","keys":[[0,0,0,0],[2,0,360,0]]}]},
        {"name":"flash","length":0.5,"tracks":[
            {"path":"body","property":"color","keys":[[0,1,1,1,1],[0.5,1,0,0,1]]}]}]})",
                                          "a");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->states.size(), 2u);
    EXPECT_EQ(set->find("flash"), 1);
    // An unknown name gives -1, so check the result before using it as an index.
    EXPECT_EQ(set->find("nope"), -1);
    EXPECT_TRUE(set->states[0].loop);
    EXPECT_EQ(set->states[0].tracks[0].sample(1.0f).y, 180.0f);
    // A track's path names the part it moves; colour keys carry four values after the time,
    // rotation keys three.
    const AnimTrack& c = set->states[1].tracks[0];
    EXPECT_EQ(c.path, "body");
    EXPECT_EQ(c.property, AnimProperty::Color);
    EXPECT_EQ(c.sample(0.25f), glm::vec4(1, 0.5f, 0.5f, 1));
}

TEST(AnimationSet, RejectsMalformedClips) {
    // The cases cover wrong JSON types, a missing name, a zero length, an unknown property, keys
    // with too few values, keys going back in time and an empty key list.
    const char* bad[] = {
        "[]",
        R"({"states":{}})",
        R"({"states":[{"length":1}]})",
        R"({"states":[{"name":"a","length":0}]})",
        R"({"states":[{"name":"a","loop":"yes"}]})",
        R"({"states":[{"name":"a","tracks":[{"property":"wobble","keys":[[0,1,2,3]]}]}]})",
        R"({"states":[{"name":"a","tracks":[{"property":"scale","keys":[[0,1,2]]}]}]})",
        R"({"states":[{"name":"a","tracks":[{"property":"color","keys":[[0,1,2,3]]}]}]})",
        R"({"states":[{"name":"a","tracks":[{"property":"scale","keys":[[1,1,1,1],[0,1,1,1]]}]}]})",
        R"({"states":[{"name":"a","tracks":[{"property":"scale","keys":[]}]}]})",
        R"({"states":[{"name":7}]})",
    };
    for (const char* text : bad) EXPECT_FALSE(AnimationSet::fromJsonText(text, "bad")) << text;
}
