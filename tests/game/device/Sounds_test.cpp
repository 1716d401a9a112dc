// Every sound the game asks for is shipped, decodes, and is fit to play:
// effects start and end quietly, loops join without a click, the music is long.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "game/device/SoundType.h"

namespace {

struct SoundCase {
    const char* name;
    bool loop;
};

// The effect names, the drop-in bounces, music 0 and button sound 0.
const std::vector<SoundCase> kSounds = {
    {SoundType::BGM, true},      {SoundType::Bigger, false},  {SoundType::Broken, false},
    {SoundType::CLICK, false},   {SoundType::Over, false},    {SoundType::Jump, false},
    {SoundType::SpeedUp, false}, {SoundType::Magnet, true},   {SoundType::Move, false},
    {SoundType::Start, false},   {SoundType::GetItem, false}, {SoundType::Touch, false},
    {SoundType::Obs, false},     {SoundType::Flaser, false},  {"se/hit2", false},
    {"se/hit3", false},          {"sounds/bgm0", true},       {"sounds/0", false},
};

// Decoding at the files' own rate and layout keeps the samples as they were written.
class SoundsTest : public ::testing::TestWithParam<SoundCase> {
protected:
    static void SetUpTestSuite() {
        Audio::Options o;
        o.driver = "dummy";
        o.frequency = 22050;
        o.channels = 1;
        Audio::init(o);
    }
    static void TearDownTestSuite() { Audio::shutdown(); }
};

int second(const std::vector<int16_t>& x, size_t a, size_t b, size_t c) {
    return std::abs(int(x[a]) - 2 * int(x[b]) + int(x[c]));
}

}  // namespace

TEST_P(SoundsTest, ShipsDecodesAndPlaysCleanly) {
    const SoundCase& c = GetParam();
    ASSERT_TRUE(Audio::backend().audible());
    const ClipPtr clip = Audio::clip(c.name);
    ASSERT_NE(clip, nullptr) << "no file for " << c.name;
    const auto pcm = Audio::backend().decode(*clip);
    ASSERT_TRUE(pcm.has_value()) << c.name;
    const std::vector<int16_t>& x = pcm->samples;
    ASSERT_GT(x.size(), 1000u) << c.name;

    int peak = 0;
    size_t railed = 0;
    for (int16_t v : x) {
        peak = std::max(peak, std::abs(int(v)));
        if (v >= 32767 || v <= -32767) ++railed;
    }
    EXPECT_GT(peak, 32768 / 4) << c.name << " is too quiet";
    EXPECT_LT(railed, 8u) << c.name << " clips";

    if (std::string(c.name) == "sounds/bgm0") {
        EXPECT_GE(pcm->seconds(), 30.0);
    }
    if (!c.loop) {
        EXPECT_LT(pcm->seconds(), 3.0) << c.name << " is long for an effect";
        // A one-shot begins and ends near silence, so neither edge clicks.
        EXPECT_LT(std::abs(int(x.front())), 330) << c.name;
        EXPECT_LT(std::abs(int(x.back())), 330) << c.name;
        return;
    }
    // A loop joins its last sample to its first: the bend there is no sharper
    // than the sharpest one inside the sound.
    const size_t n = x.size();
    int inside = 0;
    for (size_t i = 1; i + 1 < n; ++i) inside = std::max(inside, second(x, i - 1, i, i + 1));
    const int seam = std::max(second(x, n - 2, n - 1, 0), second(x, n - 1, 0, 1));
    EXPECT_LE(seam, inside) << c.name << " clicks where it loops";
}

INSTANTIATE_TEST_SUITE_P(EveryGameSound, SoundsTest, ::testing::ValuesIn(kSounds),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             std::string s = info.param.name;
                             std::replace_if(
                                 s.begin(), s.end(), [](char ch) { return !std::isalnum(ch); },
                                 '_');
                             return s;
                         });
