// Whole runs with the ad network simulator: videos, a banner and an
// interstitial driven by an input script, runs that repeat for a seed, and
// the --ads flag's errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

// The ads lines of a log (the network's, the adapter's, the front's) without their time stamps.
std::string adsLines(const std::string& log) {
    std::istringstream in(log);
    std::string line, out;
    // Anchored at the line start, so only the leading bracketed stamp goes; digits later in a line
    // stay and still count in a comparison.
    const std::regex stamp(R"(^\[[0-9:.]+\] )");
    while (std::getline(in, line)) {
        // The spaces around "ad" keep words such as "load" from matching.
        if (line.find("ads:") == std::string::npos && line.find(" ad ") == std::string::npos)
            continue;
        out += std::regex_replace(line, stamp, "") + "\n";
    }
    return out;
}

}  // namespace

TEST(AdsRun, AScriptWatchesSkipsAndClosesTheSimulatorsAds) {
    const fs::path work = freshDir("ads-run");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before the game reads it.
    std::ofstream(work / "input.txt") << "100 event TEST_ADS video 4\n"
                                         "500 tap AdNetwork/Rewarded/btnClose\n"
                                         "600 event TEST_ADS video 3\n"
                                         "700 tap AdNetwork/Rewarded/btnSkip\n"
                                         "800 event TEST_ADS banner\n"
                                         "850 event TEST_ADS inter\n"
                                         "1000 tap AdNetwork/Interstitial/btnClose\n"
                                         "1100 event TEST_ADS hidebanner\n";
    const std::string args = "--frames 1200 --seed 3 --data-dir " + (work / "data").string() +
                             " --script " + (work / "input.txt").string() +
                             " --ads latency=300,jitter=200,reward=after,lag=100";
    RunResult r = runGame(work, args);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    const auto& ads = r.report["ads"];
    // The banner is not counted as a show. The closes below are the first video and the
    // interstitial; the second video ends by its skip, so two videos give one reward.
    EXPECT_EQ(ads["shows"], 3);  // two videos, one interstitial
    EXPECT_EQ(ads["skips"], 1);
    EXPECT_EQ(ads["closes"], 2);
    EXPECT_EQ(ads["rewards"], 1);
    // Both names are empty at the end because the script hides the banner at frame 1100 and closes
    // the interstitial at 1000.
    EXPECT_EQ(ads["banner"], "");
    EXPECT_EQ(ads["front"], "");
    const auto& front = r.report["adsFront"];
    EXPECT_EQ(front["testRewards"], 1);
    EXPECT_EQ(front["finished"], 1);
    EXPECT_EQ(front["skip"], 1);
    EXPECT_EQ(front["isReadyVideo"], true);
    // The placements live at the top of the scene, kept across scene loads.
    int placements = 0;
    // Looks at the root nodes only, so a placement moved under another node would not be counted.
    for (const auto& n : r.scene)
        placements += n["name"] == "Banner Ad" || n["name"] == "Interstitial Ad" ||
                      n["name"] == "Rewarded Ad";
    EXPECT_EQ(placements, 3);
    fs::remove_all(work);
}

TEST(AdsRun, HeadlessRunsRepeatExactlyForASeed) {
    const fs::path work = freshDir("ads-repeat");
    std::ofstream script(work / "input.txt");
    // Ten rounds, f = 60 to 1410, with video numbers 0 to 4 used twice. The skip tap moves with f
    // % 7: f = 60 gives 60 + 40 + 40 = 140, f = 210 gives 250. At most it falls at f + 100, so it
    // stays ahead of the close tap and the script's frames keep rising.
    for (int f = 60; f < 1500; f += 150) {
        script << f << " event TEST_ADS video " << (f / 150) % 5 << "\n";
        script << f + 40 + (f % 7) * 10 << " tap AdNetwork/Rewarded/btnSkip\n";
        script << f + 120 << " tap AdNetwork/Rewarded/btnClose\n";
        script << f + 130 << " event TEST_ADS loadinter\n";
    }
    // This stream has a name and would stay open through the runs; without the close, buffered
    // lines could be absent when the game reads the script.
    script.close();
    int runs = 0;
    const auto run = [&](int seed) {
        // Each run from a fresh data folder, as a first launch.
        const fs::path dir = work / ("run" + std::to_string(++runs));
        return runGame(dir, "--frames 1600 --seed " + std::to_string(seed) + " --data-dir " +
                                (dir / "data").string() + " --script " +
                                (work / "input.txt").string() +
                                " --ads fill=0.7,fail=0.1,latency=400,jitter=900,video=1.5,"
                                "reward=random,lag=800");
    };
    RunResult a = run(11);
    RunResult b = run(11);
    ASSERT_EQ(a.exitCode, 0) << a.log;
    EXPECT_EQ(a.report["ads"], b.report["ads"]);
    EXPECT_EQ(a.report["adsFront"], b.report["adsFront"]);
    EXPECT_EQ(adsLines(a.log), adsLines(b.log));
    // Shows that the random failures did occur, so the equal reports above are not just those of
    // runs where every ad loaded.
    EXPECT_GT(a.report["ads"]["noFill"].get<int>() + a.report["ads"]["errors"].get<int>(), 0);
    EXPECT_GT(a.report["ads"]["shows"].get<int>(), 3);
    RunResult c = run(12);
    // Another seed has to change the lines, or the equality above would also hold for a simulator
    // that ignores its seed.
    EXPECT_NE(adsLines(a.log), adsLines(c.log));
    fs::remove_all(work);
}

TEST(AdsRun, ABadAdsFlagStopsTheRunWithItsReason) {
    const fs::path work = freshDir("ads-flag");
    // A share of 2 is out of range; the few frames keep the run short if the flag were accepted.
    RunResult r = runGame(work, "--frames 5 --ads fill=2");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.log.find("fill must be a share from 0 to 1"), std::string::npos) << r.log;
    fs::remove_all(work);
}
