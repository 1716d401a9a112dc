// Whole runs of the real executable recorded with --record and played again with --replay in a
// fresh data folder: the same report, the same dumped scene, the same score. And the --autoplay
// bot, which plays through the same input as a finger.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <vector>

#include "support/Run.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class Replay : public ::testing::Test {
protected:
    void SetUp() override { work = freshDir("replay"); }
    void TearDown() override { fs::remove_all(work); }

    RunResult run(const std::string& name, const std::string& args) {
        const fs::path dir = work / name;
        fs::create_directories(dir);
        return runGame(dir, args + " --data-dir " + (dir / "data").string());
    }
    fs::path file(const std::string& name, const std::string& text) {
        const fs::path p = work / name;
        std::ofstream(p) << text;
        return p;
    }
    // The same run twice: recorded (by `args`) and replayed in a fresh data folder. With
    // `played`, the recording's data folder has seen one run already (a stored level deck).
    void expectSameReplay(const std::string& args, RunResult& recorded, RunResult& replayed,
                          bool played = false) {
        const fs::path log = work / "run.log";
        if (played) {
            ASSERT_EQ(run("recorded", args).exitCode, 0);
        }
        recorded = run("recorded", args + " --record " + log.string());
        ASSERT_EQ(recorded.exitCode, 0) << recorded.log;
        ASSERT_TRUE(fs::exists(log));
        replayed = run("replayed", "--replay " + log.string());
        ASSERT_EQ(replayed.exitCode, 0) << replayed.log;
        // Everything but the wall-clock cost of the frames.
        ASSERT_TRUE(recorded.report.contains("frameCost"));
        json recordedReport = recorded.report, replayedReport = replayed.report;
        recordedReport.erase("frameCost");
        replayedReport.erase("frameCost");
        EXPECT_EQ(recordedReport, replayedReport);
        EXPECT_EQ(recorded.scene, replayed.scene);
        EXPECT_EQ(recorded.report["gameMgr"]["score"], replayed.report["gameMgr"]["score"]);
    }

    fs::path work;
};

// Drags that weave, revives after each death, a back key and a named event: every kind of
// input a run is fed.
std::string weaving(int frames) {
    std::string s = "60 down 270 620\n62 move 270 680\n64 up\n";
    for (int f = 200; f < frames; f += 200) {
        const int x = (f / 200) % 2 ? 410 : 133;
        s += std::to_string(f) + " event TEST_REVIVE\n" + std::to_string(f + 60) +
             " down 270 620\n" + std::to_string(f + 62) + " move 270 680\n" +
             std::to_string(f + 64) + " move " + std::to_string(x) + ".25 680\n" +
             std::to_string(f + 66) + " up\n";
    }
    return s;
}

TEST_F(Replay, AScriptedRunPlaysAgainToTheSameEndFromItsLog) {
    const fs::path script = file("script.txt", weaving(2400));
    RunResult recorded, replayed;
    expectSameReplay("--frames 2400 --seed 11 --script " + script.string(), recorded, replayed,
                     true);
    // It was played: the ball collected, died and came back.
    EXPECT_GT(recorded.report["events"].value("OnScoreChange", 0), 20);
    EXPECT_GE(recorded.report["events"].value("OnRevive", 0), 1);
    // The log is plain text: the seed, the stored state the run started from, the inputs.
    const std::string text = readAll(work / "run.log");
    EXPECT_NE(text.find("seed 11\n"), std::string::npos);
    EXPECT_NE(text.find("store [\"PREV_LVL"), std::string::npos);
    EXPECT_NE(text.find("264 move 133.25 680\n"), std::string::npos);
    EXPECT_NE(text.find("200 event TEST_REVIVE\n"), std::string::npos);
    EXPECT_NE(text.find("end 2400\n"), std::string::npos);
    EXPECT_EQ(text.find("touristCacheKey"), std::string::npos);  // no identity in a log
}

TEST_F(Replay, FingersAndAStayInTheBackgroundPlayAgainToTheSameEnd) {
    // A second finger lands mid-drag; the app goes away for 60 frames; a drag after the return.
    const fs::path script = file("script.txt",
                                 "60 finger 1 down 270 620\n70 finger 1 move 300 620\n"
                                 "75 finger 2 down 100 500\n78 finger 2 move 40 500\n"
                                 "80 finger 1 move 330 620\n86 finger 2 up 20 550\n"
                                 "90 finger 1 up 350 620\n"
                                 "100 app background\n120 app lowmemory\n160 app foreground\n"
                                 "170 finger 2 down 350 620\n175 finger 2 move 250 620\n"
                                 "180 finger 2 up\n");
    RunResult recorded, replayed;
    expectSameReplay("--frames 400 --seed 4 --script " + script.string(), recorded, replayed);
    EXPECT_EQ(recorded.report["app"]["backgrounds"], 1);
    EXPECT_EQ(recorded.report["app"]["logicFrames"], 340);
    EXPECT_GT(std::abs(recorded.report["ball"]["x"].get<float>()), 0.05f);
    // Every finger as it came, the ignored one too, and the app's events; frames count the
    // loop, so the drag after the stay away keeps its frames.
    const std::string text = readAll(work / "run.log");
    for (const char* line :
         {"75 finger 2 down 100 500\n", "90 finger 1 up 350 620\n", "100 app background\n",
          "120 app lowmemory\n", "160 app foreground\n", "180 finger 2 up 250 620\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    // A finger is logged once, not again as the pointer it drives.
    EXPECT_EQ(text.find("\n60 down"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n70 move"), std::string::npos) << text;
}

TEST_F(Replay, ABrokenLogIsRefusedWithTheLineNamed) {
    const fs::path bad = file("bad.log", "# glomer input log 1\nseed 3\n10 down 270\n");
    RunResult r = run("bad", "--replay " + bad.string());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.log.find("input log line 3"), std::string::npos) << r.log;
    const fs::path foreign = file("foreign.log", "seed 3\nstore [\"touristCacheKey\",\"x\"]\n");
    r = run("foreign", "--replay " + foreign.string());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.log.find("not part of a run's state"), std::string::npos) << r.log;
}

TEST_F(Replay, TheBotWinsTheFirstLevelAndTheWinPlaysAgainToTheSameEnd) {
    // Seeds 1 and 8 end on a sliding stone wall unless the bot sees where the wall will be when
    // the ball gets there; seed 13 has a hole that the way to the best lane crosses.
    const auto args = [](int seed) {
        return "--autoplay --frames 7200 --seed " + std::to_string(seed);
    };
    auto others = std::async(std::launch::async, [&] {
        return std::vector<RunResult>{run("bot8", args(8)), run("bot13", args(13))};
    });
    RunResult won, replayed;
    expectSameReplay(args(1), won, replayed);
    std::vector<RunResult> runs = others.get();
    runs.insert(runs.begin(), won);
    for (const RunResult& r : runs) {
        ASSERT_EQ(r.exitCode, 0) << r.log;
        EXPECT_EQ(r.report["errorCount"], 0) << r.log;
        EXPECT_EQ(r.report["events"].value("OnEndPoint", 0), 1) << r.log;
        EXPECT_EQ(r.report["events"].value("OnDead", 0), 0) << r.log;
        EXPECT_EQ(r.report["gameMgr"]["lvl"], 2);
        EXPECT_GT(r.report["events"].value("OnScoreChange", 0), 20);
    }
}

TEST_F(Replay, AnAutoplayedEndlessRunEndsByOneDeathAndPlaysAgainToTheSameEnd) {
    const fs::path script =
        file("endless.txt", "50 tap ui/uis/screens/GameUI/home/modes/btnEndless\n");
    RunResult recorded, replayed;
    expectSameReplay("--autoplay --frames 6000 --seed 4 --script " + script.string(), recorded,
                     replayed);
    EXPECT_EQ(recorded.report["gameMgr"]["mode"], 0);  // endless
    EXPECT_EQ(recorded.report["events"].value("OnDead", 0), 1);
    EXPECT_EQ(recorded.report["events"].value("OnEndPoint", 0), 0);
    EXPECT_EQ(recorded.report["ball"]["state"], "dead");
    EXPECT_EQ(recorded.report["errorCount"], 0) << recorded.log;
    EXPECT_GT(recorded.report["gameMgr"]["score"].get<int>(), 100);
}

}  // namespace
