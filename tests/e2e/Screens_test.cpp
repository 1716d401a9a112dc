// Whole runs through the screens with scripted taps and drags: start, home, a
// run that dies, a revive for a video, a second death that is declined, the
// coins counted and paid, home, a won level with the gift bar moving; and the
// same without any video. What the screens showed is what the store keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Settings.h"
#include "support/Run.h"
#include "tests/e2e/SceneDump.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOver = "ui/uis/screens/OverUI/content";

class ScreensRun : public ::testing::Test {
protected:
    void SetUp() override {
        work = freshDir("screens-run");
        // This player switched the rate panel off long ago: it never covers the home
        // screen these runs return to.
        fs::create_directories(work / "data");
        Settings s;
        s.open((work / "data" / "settings.db").string());
        s.setInt("isNoShowedStar", 1);
    }
    void TearDown() override { fs::remove_all(work); }

    RunResult run(const std::string& name, const std::string& script, int frames,
                  const std::string& ads, int seed = 1) {
        std::ofstream(work / (name + ".txt")) << script;
        return runGame(work / name, "--frames " + std::to_string(frames) + " --seed " +
                                        std::to_string(seed) + " --script " +
                                        (work / (name + ".txt")).string() + " --data-dir " +
                                        (work / "data").string() + " --ads " + ads);
    }
    // The next launch on the same store: what the home screen shows.
    nlohmann::json relaunch() {
        RunResult r = run("relaunch", "", 90, "fill=0");
        EXPECT_EQ(r.exitCode, 0) << r.log;
        return r.report;
    }

    fs::path work;
};

// The seed of a run that ends on the track, short of the target, when the ball is not steered.
constexpr int kDying = 13;

// A press in the middle of the road that becomes a drag straight down: play, no steering.
std::string dragAt(int frame) {
    return std::to_string(frame) + " down 270 620\n" + std::to_string(frame + 2) +
           " move 270 680\n" + std::to_string(frame + 4) + " up\n";
}

std::string tapAt(int frame, const std::string& path) {
    return std::to_string(frame) + " tap " + path + "\n";
}

TEST_F(ScreensRun, DieReviveDieDeclineGetPaidGoHomeThenWinALevel) {
    // The ball of seed 13 rolls from the end of its drop-in and falls into a hole at about
    // frame 1020.
    std::string s = dragAt(60);
    s += "600 event TEST_SCORE 590\n";  // below the target: the run still ends on the track
    s += tapAt(1240, std::string(kOver) + "/cd/card/btnReplay");  // a one-second video
    s += dragAt(1440);                                            // the guide: resume
    s += "1540 event TEST_STOP\n1541 event OnDead\n";             // a second end
    s += tapAt(1680, std::string(kOver) + "/cd/card/btnClose");   // shown after 2 s: decline
    s += tapAt(1840, std::string(kOver) + "/over/bottom/bar/btnHome");
    s += dragAt(1940);
    s += "1990 event TEST_SCORE 700\n";
    s += "2040 event TEST_STOP\n2041 event OnEndPoint\n";                    // the level won
    s += tapAt(2240, std::string(kOver) + "/over/bottom/bar/btnThreeRate");  // a video: x3
    RunResult r = run("video", s, 2440, "latency=200,jitter=0,video=1,autoclose=0.3", kDying);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_EQ(r.report["errorCount"], 0) << r.log;
    const auto& ev = r.report["events"];
    EXPECT_EQ(ev["OnDead"], 2);
    EXPECT_EQ(ev["OnRevive"], 1);
    EXPECT_EQ(ev["OnGameOver"], 3);
    EXPECT_EQ(ev["OnToGame"], 3);  // the first drag, the resumed run, the next level
    const auto& ui = r.report["screens"];
    EXPECT_EQ(ui["home"], true);
    EXPECT_EQ(ui["shown"], nlohmann::json::array({"GameUI"}));
    EXPECT_EQ(ui["resultsPaid"], 2);  // the declined loss and the win, each once
    EXPECT_EQ(ui["level"], "2");
    EXPECT_EQ(ui["blocked"], false);
    // The declined loss pays a tenth of the score it ended with (the points added and the blocks
    // taken, less what the hits took, kept through the revive); the win's 700 points pay 70,
    // and its video triples them.
    const auto& paid = ui["results"];
    ASSERT_EQ(paid.size(), 2u);
    EXPECT_EQ(paid[0]["win"], false);
    const int32_t lostScore = paid[0]["score"];
    EXPECT_GT(lostScore, 0);
    EXPECT_EQ(paid[0]["coins"], lostScore / 10);
    EXPECT_EQ(paid[1]["win"], true);
    const int32_t wonScore = paid[1]["score"];  // the 700 added and the blocks the ball took
    EXPECT_GE(wonScore, 700);
    EXPECT_EQ(paid[1]["coins"], 3 * (wonScore / 10));
    EXPECT_EQ(ui["coinsPaid"], lostScore / 10 + 3 * (wonScore / 10));
    const int64_t coins = r.report["economy"]["coins"];
    EXPECT_EQ(coins, 200 + lostScore / 10 + 3 * (wonScore / 10));
    EXPECT_EQ(ui["money"], std::to_string(coins));
    EXPECT_FLOAT_EQ(r.report["economy"]["giftProgress"].get<float>(), 0.1f);
    EXPECT_EQ(r.report["gameMgr"]["lvl"], 2);
    // The store kept what the screens showed.
    const nlohmann::json next = relaunch();
    EXPECT_EQ(next["economy"]["coins"], coins);
    EXPECT_EQ(next["screens"]["money"], std::to_string(coins));
    EXPECT_EQ(next["screens"]["level"], "2");
    EXPECT_EQ(next["gameMgr"]["lvl"], 2);
}

TEST_F(ScreensRun, WithoutAVideoTheRunEndsOnTheResultAndAVideoButtonShowsTheTip) {
    std::string s = dragAt(60);
    s += "600 event TEST_SCORE 480\n";
    s += tapAt(2250, std::string(kOver) + "/cd/card/btnReplay");  // not there: logged, nothing
    s += tapAt(2300, std::string(kOver) + "/over/bottom/bar/btnHome");
    s += "2400 event TEST_ADS video 0\n";
    RunResult r = run("novideo", s, 2450, "fill=0", kDying);
    ASSERT_EQ(r.exitCode, 0) << r.log;
    // (The errors logged are the network's "No fill" and the tap on the hidden revive button.)
    EXPECT_NE(r.log.find("btnReplay: the node is not shown"), std::string::npos);
    EXPECT_EQ(r.report["events"]["OnDead"], 1);
    EXPECT_EQ(r.report["events"].value("OnRevive", 0), 0);
    const auto& ui = r.report["screens"];
    EXPECT_EQ(ui["resultsPaid"], 1);
    ASSERT_EQ(ui["results"].size(), 1u);
    const int32_t lostScore = ui["results"][0]["score"];
    EXPECT_GT(lostScore, 0);
    EXPECT_EQ(ui["results"][0]["coins"], lostScore / 10);
    EXPECT_EQ(r.report["economy"]["coins"], 200 + lostScore / 10);
    EXPECT_EQ(ui["money"], std::to_string(200 + lostScore / 10));
    EXPECT_EQ(ui["home"], true);
    EXPECT_EQ(ui["tips"], 1);
    EXPECT_EQ(r.report["gameMgr"]["lvl"], 1);
    const nlohmann::json next = relaunch();
    EXPECT_EQ(next["economy"]["coins"], r.report["economy"]["coins"]);
    EXPECT_EQ(next["screens"]["level"], "1");
}

// The look the ball in play wears, from a scene dump: the main texture of the
// model under the top-level ball node.
std::string ballLook(const nlohmann::json& nodes) {
    for (const auto& n : nodes) {
        if (n["name"] != "actor_1") continue;
        for (const auto& child : n["children"])
            for (const auto& f : child["fields"])
                if (f.contains("mainTexture")) return f["mainTexture"].get<std::string>();
    }
    return "";
}

TEST_F(ScreensRun, ALookBoughtOnTheSkinScreenIsStoredSelectedAndWornOnTheNextLaunch) {
    // A won level of 1000 points pays 100 coins: 300 with the first 200, the price of 10001.
    std::string s = dragAt(60);
    s += "100 event TEST_SCORE 1000\n150 event TEST_STOP\n151 event OnEndPoint\n";
    s += tapAt(400, std::string(kOver) + "/over/bottom/bar/btnHome");
    s += tapAt(500, "ui/uis/screens/GameUI/home/menu/btnSkin");
    s += "540 down 210 612\n542 up\n";  // the second tile of the looks: 10001
    s += tapAt(580, "ui/uis/screens/SkinUI/body/preview/state/money/buyBtn");
    s += tapAt(620, "ui/uis/screens/SkinUI/topBar/btnClose");
    RunResult r = run("buy", s, 660, "fill=0");
    ASSERT_EQ(r.exitCode, 0) << r.log;
    const auto& won = r.report["screens"]["results"];
    ASSERT_EQ(won.size(), 1u);
    EXPECT_EQ(r.report["economy"]["coins"], 200 + won[0]["coins"].get<int64_t>() - 300) << r.log;
    EXPECT_EQ(r.report["economy"]["items"]["10001"], 1);
    EXPECT_EQ(r.report["economy"]["curSkins"], nlohmann::json::array({1, 0}));
    EXPECT_EQ(r.report["screens"]["shown"], nlohmann::json::array({"GameUI"}));
    // The next launch: the ball wears it.
    RunResult next = runGame(work / "next", "--frames 60 --seed 1 --data-dir " +
                                                (work / "data").string() + " --ads fill=0");
    ASSERT_EQ(next.exitCode, 0) << next.log;
    EXPECT_EQ(next.report["economy"]["curSkins"], nlohmann::json::array({1, 0}));
    EXPECT_NE(ballLook(next.scene).find("mat/10001"), std::string::npos)
        << "the ball wears " << ballLook(next.scene);
}

constexpr const char* kStage = "ui/uis/screens/SkinUI/stage";

// The skin screen's preview is its own little scene: a ball that wears the previewed look and
// the previewed effect around it, drawn by a camera into the picture in the preview frame.
TEST_F(ScreensRun, TheSkinPreviewShowsTheLookAndTheEffectTappedAndStopsWithTheScreen) {
    std::string s = tapAt(120, "ui/uis/screens/GameUI/home/menu/btnSkin");
    s += "200 down 210 612\n202 up\n";  // the second look, 10001, locked
    RunResult look = run("look", s, 240, "fill=0");
    ASSERT_EQ(look.exitCode, 0) << look.log;
    const nlohmann::json* ball = dumpNode(look.scene, std::string(kStage) + "/pivot/ball");
    EXPECT_NE(dumpField(ball, "mainTexture").get<std::string>().find("mat/10001"),
              std::string::npos)
        << dumpField(ball, "mainTexture");
    // The camera draws into the picture of the preview frame, at its size in pixels: 560
    // canvas units in a 540 x 960 window, which shows the 1080 x 1920 canvas at half size.
    const nlohmann::json* camera = dumpNode(look.scene, std::string(kStage) + "/camera");
    ASSERT_TRUE(camera);
    EXPECT_EQ((*camera)["activeInHierarchy"], true);
    EXPECT_EQ(dumpField(camera, "targetSize"), nlohmann::json::array({280.0, 280.0}));
    const nlohmann::json* picture = dumpNode(look.scene, "ui/uis/screens/SkinUI/body/preview/ball");
    EXPECT_EQ(dumpField(picture, "texture"), dumpField(camera, "targetTexture"));
    EXPECT_EQ(dumpNode(look.scene, std::string(kStage) + "/effPar")
                  ->value("children", nlohmann::json::array())
                  .size(),
              0u);

    // The effects tab: the third effect, 11002, plays around the ball in the current look;
    // closed, the stage draws nothing.
    s = tapAt(120, "ui/uis/screens/GameUI/home/menu/btnSkin");
    s += "200 down 347 474\n202 up\n";  // the effects tab
    s += "240 down 332 612\n242 up\n";
    s += tapAt(300, "ui/uis/screens/SkinUI/topBar/btnClose");
    RunResult eff = run("effect", s, 320, "fill=0");
    ASSERT_EQ(eff.exitCode, 0) << eff.log;
    const nlohmann::json* par = dumpNode(eff.scene, std::string(kStage) + "/effPar");
    ASSERT_TRUE(par && par->contains("children")) << eff.log;
    ASSERT_EQ((*par)["children"].size(), 1u);
    EXPECT_EQ((*par)["children"][0]["name"], "11002");
    EXPECT_EQ((*par)["children"][0]["components"], nlohmann::json::array({"ParticleSystem"}));
    ball = dumpNode(eff.scene, std::string(kStage) + "/pivot/ball");
    EXPECT_NE(dumpField(ball, "mainTexture").get<std::string>().find("mat/10000"),
              std::string::npos);
    EXPECT_EQ((*dumpNode(eff.scene, std::string(kStage) + "/camera"))["activeInHierarchy"], false);
}

}  // namespace
