// The run log's text and its packing: what the game writes reads back the same, and what
// the server is sent is refused whole when any part of it is not a run log.
#include "game/frame/RunLog.h"

#include <gtest/gtest.h>

#include "protocol/RunLogCodec.h"

namespace {

const char* const kLog =
    "# glomer run log 1\n"
    "content 0123456789abcdef\n"
    "mode 0\n"
    "seed 18407896425667530872\n"
    "lvl 3\n"
    "deck 1 4 2 3\n"
    "deck 7 9\n"
    "14 play\n"
    "222 x 66.4030762\n"
    "223 x -0.100000001\n"
    "400 revive\n"
    "685 end 183\n";

}  // namespace

TEST(RunLog, ReadsBackWhatItWrites) {
    std::string error;
    const auto log = RunLog::parse(kLog, 1000, error);
    ASSERT_TRUE(log) << error;
    EXPECT_EQ(log->seed, 18407896425667530872ull);
    EXPECT_EQ(log->lvl, 3);
    ASSERT_EQ(log->decks.size(), 8u);
    EXPECT_EQ(log->decks[1], (std::vector<int32_t>{4, 2, 3}));
    EXPECT_EQ(log->decks[7], (std::vector<int32_t>{9}));
    ASSERT_EQ(log->events.size(), 4u);
    EXPECT_EQ(log->events[2].x, -0.1f);  // a float survives the text exactly
    EXPECT_EQ(log->events[3].kind, RunLog::Event::Kind::Revive);
    EXPECT_EQ(log->endFrame, 685);
    EXPECT_EQ(log->score, 183);
    EXPECT_EQ(log->toText(), kLog);
}

TEST(RunLog, RefusesWhatIsNotAWholeLog) {
    const std::string head = "content c\nmode 0\nseed 1\ndeck fresh\n";
    std::string crowded = head;
    for (int i = 0; i < 9; ++i) crowded += "10 x 1\n";
    crowded += "20 end 5\n";
    const struct {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"no end", head + "10 x 1\n", "no end"},
        {"past the frame limit", head + "1001 end 5\n", "longer than 1000 frames"},
        {"events out of order", head + "20 x 1\n10 x 1\n30 end 5\n", "out of frame order"},
        {"an end before the last event", head + "20 x 1\n10 end 5\n", "out of frame order"},
        {"a line after the end", head + "10 end 5\n11 x 1\n", "nothing may follow"},
        {"an unknown event", head + "10 jump\n20 end 5\n", "unknown event"},
        {"a steer that is no number", head + "10 x nan\n20 end 5\n", "x needs a number"},
        {"no decks", "content c\nmode 0\nseed 1\n10 end 5\n", "decks are missing"},
        {"no seed", "content c\nmode 0\ndeck fresh\n10 end 5\n", "seed are needed"},
        {"a negative score", head + "10 end -5\n", "end needs a score"},
        {"more events in a frame than a finger makes", crowded, "too many events"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RunLog::parse(c.text, 1000, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

TEST(RunLogCodec, PacksSmallAndRefusesWhatDoesNotUnpack) {
    std::string log = kLog;
    for (int f = 0; f < 2000; ++f) log += std::to_string(700 + f) + " x 96\n";
    const std::string packed = RunLogCodec::pack(log);
    EXPECT_LT(packed.size(), log.size() / 3);
    std::string error;
    EXPECT_EQ(RunLogCodec::unpack(packed, 1 << 20, error), log) << error;

    // A stream that inflates far beyond its limit stops at the limit, not at its end.
    const std::string zeros(4 << 20, '0');
    EXPECT_FALSE(RunLogCodec::unpack(RunLogCodec::pack(zeros), 1 << 20, error));
    EXPECT_NE(error.find("inflates past"), std::string::npos) << error;
    for (const std::string& bad : {std::string("not base64!"), std::string("aGVsbG8="),
                                   packed.substr(0, packed.size() / 2 / 4 * 4), std::string()}) {
        EXPECT_FALSE(RunLogCodec::unpack(bad, 1 << 20, error)) << bad;
    }
}
