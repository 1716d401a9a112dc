// A window that loses the input focus (another window in front, a phone's system dialog) holds
// play and sound until the focus is back, through the window's own events; what is stored stays
// whole and goes into its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

RunResult windowed(const fs::path& dir, const std::string& script, int frames) {
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const fs::path log = dir / "log.txt", report = dir / "report.json";
    const std::string cmd =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") +
        GLOMER_BINARY + " --server off --seed 5 --frames " + std::to_string(frames) +
        " --data-dir " + (dir / "data").string() + " --script " + (dir / "script.txt").string() +
        " --report " + report.string() + " > " + log.string() + " 2>&1";
    RunResult r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = readAll(log);
    if (fs::exists(report)) r.report = nlohmann::json::parse(readAll(report), nullptr, false);
    return r;
}

TEST(Focus, PlayAndSoundWaitWhileTheWindowHasNoFocusAndGoOnWhenItComesBack) {
    const fs::path work = freshDir("focus");
    const std::string drag = "60 down 270 620\n62 move 600 620\n64 up\n";  // play, steering
    // 60 frames without the focus (100 to 159): the run ends 60 logic frames short.
    const RunResult away =
        windowed(work / "away", drag + "100 app focuslost\n160 app focusgained\n", 300);
    const RunResult straight = windowed(work / "straight", drag, 240);
    const RunResult gone = windowed(work / "gone", drag + "100 app focuslost\n", 150);
    for (const RunResult* r : {&away, &straight, &gone}) {
        ASSERT_EQ(r->exitCode, 0) << r->log;
        EXPECT_EQ(r->report["errorCount"], 0) << r->log;
    }
    const auto& app = away.report["app"];
    EXPECT_EQ(app["focusLosses"], 1);
    EXPECT_EQ(app["focused"], true);
    EXPECT_EQ(app["soundHeld"], false);
    EXPECT_EQ(app["storeFlushes"], 1);
    EXPECT_EQ(app["logicFrames"], 240);
    EXPECT_EQ(app["contextRestores"], 0);            // the GL context never went
    EXPECT_EQ(away.report["events"]["OnFocus"], 2);  // lost, and back
    // The same run to the same point: the wait changed nothing of it.
    EXPECT_EQ(away.report["ball"], straight.report["ball"]);
    EXPECT_EQ(away.report["gameMgr"], straight.report["gameMgr"]);
    EXPECT_EQ(away.report["gameMgr"]["isPlay"], true);
    // Still without the focus at the end: nothing ran after it went, and the music is held.
    EXPECT_EQ(gone.report["app"]["focused"], false);
    EXPECT_EQ(gone.report["app"]["soundHeld"], true);
    EXPECT_EQ(gone.report["app"]["logicFrames"], 99);
    fs::remove_all(work);
}

}  // namespace
