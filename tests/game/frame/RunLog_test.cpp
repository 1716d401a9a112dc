// The run log's text, its compact form and its packing: what the game writes reads back the
// same, and what the server is sent is refused whole when any part of it is not a run log.
#include "game/frame/RunLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "protocol/RunLogCodec.h"
#include "server/GameServer.h"
#include "tests/support/DenseRunLog.h"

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

TEST(RunLog, TheCompactFormReadsBackTheSame) {
    std::string error;
    auto log = RunLog::parse(kLog, 1000, error);
    ASSERT_TRUE(log) << error;
    // Every kind of event, steers at the ends of the float range, and several in one frame.
    const auto revive = log->events.end() - 1;
    std::vector<RunLog::Event> more;
    for (float x : {-0.f, 1e-45f, -3.40282347e38f, 0.1f, -96.f})
        more.push_back({300, RunLog::Event::Kind::Steer, x});
    log->events.insert(revive, more.begin(), more.end());
    log->events.push_back({400, RunLog::Event::Kind::ReviveInUpdate, 0.f});
    log->events.push_back({684, RunLog::Event::Kind::Steer, 2.5f});
    const std::string compact = log->toCompact();
    const auto back = RunLog::parse(compact, 1000, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->toText(), log->toText());
    EXPECT_TRUE(std::signbit(back->events[3].x));  // -0 stays -0
    EXPECT_EQ(back->toCompact(), compact);
    // The plain decks and the fresh ones both survive.
    log->decks.clear();
    EXPECT_EQ(RunLog::parse(log->toCompact(), 1000, error)->toText(), log->toText()) << error;
}

TEST(RunLog, ACompactLogThatIsNotWholeIsRefused) {
    RunLog log;
    log.content = "c";
    log.endFrame = 20;
    log.score = 5;
    log.events = {{10, RunLog::Event::Kind::Steer, 1.f}, {12, RunLog::Event::Kind::Play, 0.f}};
    const std::string good = log.toCompact();
    const size_t events = good.find("events ");
    const std::string start = good.substr(0, events);
    const std::string binary = good.substr(good.find('\n', events) + 1);
    const auto withSteer = [&](uint32_t bits) {
        std::string b = binary;
        for (size_t i = 0; i < 4; ++i)
            b[b.size() - 4 + i] = static_cast<char>(bits >> (24 - 8 * i));
        return start + "events 2 1\n" + b;
    };
    RunLog crowded = log;
    for (int i = 0; i < 9; ++i) crowded.events.push_back({15, RunLog::Event::Kind::Steer, 1.f});
    RunLog late = log;
    late.endFrame = 11;
    RunLog longer = log;
    longer.endFrame = 1001;
    const struct {
        const char* what;
        std::string data;
        const char* says;
    } cases[] = {
        {"cut short", good.substr(0, good.size() - 1), "shorter than its counts"},
        {"a byte too many", good + "x", "do not match"},
        {"counts past the data", start + "events 4000000000 4000000000\n" + binary,
         "shorter than its counts"},
        {"more steers than events", start + "events 1 2\n" + binary, "needs its counts"},
        {"no events", start, "events are missing"},
        {"a steer that is no number", withSteer(0x7fc00000u), "no number"},
        {"a steer that is infinite", withSteer(0xff800000u), "no number"},
        {"an event after the end", late.toCompact(), "out of frame order"},
        {"past the frame limit", longer.toCompact(), "longer than 1000 frames"},
        {"an event that never ends", start + "events 1 0\n\xff\xff", "cannot be read"},
        {"more events in a frame than a finger makes", crowded.toCompact(), "too many events"},
        {"no seed", "# glomer run log 2\ncontent c\nmode 0\ndeck fresh\nend 1 1\nevents 0 0\n",
         "seed are needed"},
        {"no end", "# glomer run log 2\ncontent c\nmode 0\nseed 1\ndeck fresh\nevents 0 0\n",
         "no end"},
    };
    std::string error;
    ASSERT_TRUE(RunLog::parse(good, 1000, error)) << error;
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(RunLog::parse(c.data, 1000, error)) << c.what;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    }
}

// What a submission of the densest real run carries: a finger on the glass for all of a
// ten-minute run, or all of the longest run the server replays, moving once a frame, or
// twice on a fast touch screen. The compact form packs it to a fraction of the text's size,
// and within the body a score submission may have.
TEST(RunLog, TheDensestLongRunFitsASubmission) {
    for (const int64_t frames : {int64_t{36000}, int64_t{108000}}) {
        for (const int perFrame : {1, 2}) {
            const RunLog log = denseFingerLog(frames, perFrame);
            ASSERT_GT(log.events.size(), static_cast<size_t>(frames * perFrame * 9 / 10));
            const std::string text = RunLogCodec::pack(log.toText());
            const std::string compact = RunLogCodec::pack(log.toCompact());
            EXPECT_LT(compact.size(), text.size() * 6 / 10) << frames << " " << perFrame;
            // Room for the envelope and the payload around the log.
            EXPECT_LT(compact.size() + 512, GameServer::scoreBodyFor(frames))
                << frames << " " << perFrame;
            std::string error;
            const auto text2 = RunLogCodec::unpack(compact, 1 << 26, error);
            ASSERT_TRUE(text2) << error;
            const auto back = RunLog::parse(*text2, frames, error);
            ASSERT_TRUE(back) << error;
            EXPECT_EQ(back->events.size(), log.events.size());
            EXPECT_EQ(std::memcmp(&back->events.back().x, &log.events.back().x, sizeof(float)), 0);
        }
    }
}
