// Steering with a finger as a phone reports it: SDL finger events, a second
// finger pressed in the middle of the drag, and the mouse events SDL makes up
// from touches. The ball must end exactly where a plain one-finger drag (or a
// mouse drag) leaves it, headless and in a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

RunResult play(const fs::path& dir, const std::string& script, const std::string& env = "",
               const std::string& mode = "--headless") {
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const fs::path report = dir / "report.json", log = dir / "log.txt";
    const std::string cmd =
        env + " " + GLOMER_BINARY + " " + mode + " --server off --frames 200 --seed 4 --script " +
        (dir / "script.txt").string() + " --data-dir " + (dir / "data").string() + " --report " +
        report.string() + " > " + log.string() + " 2>&1";
    RunResult r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.log = readAll(log);
    if (fs::exists(report)) r.report = nlohmann::json::parse(readAll(report), nullptr, false);
    return r;
}

TEST(Touch, ASecondFingerMidDragNeitherMovesTheBallNorStartsASecondDrag) {
    const fs::path work = freshDir("touch");
    const std::string mouse =
        "10 down 270 800\n20 move 300 800\n30 move 330 800\n40 move 350 800\n50 up 350 800\n";
    const std::string oneFinger =
        "10 finger 1 down 270 800\n20 finger 1 move 300 800\n30 finger 1 move 330 800\n"
        "40 finger 1 move 350 800\n50 finger 1 up 350 800\n";
    // Finger 2 lands at frame 25, slides the other way and lifts while finger 1 still drags.
    const std::string twoFingers =
        "10 finger 1 down 270 800\n20 finger 1 move 300 800\n25 finger 2 down 100 600\n"
        "28 finger 2 move 40 600\n30 finger 1 move 330 800\n33 finger 2 move 20 650\n"
        "36 finger 2 up 20 650\n40 finger 1 move 350 800\n50 finger 1 up 350 800\n"
        // A finger that goes down after the drag ended starts the next drag.
        "120 finger 2 down 350 800\n125 finger 2 move 250 800\n130 finger 2 up 250 800\n";
    const std::string oneThenNext =
        oneFinger +
        "120 finger 1 down 350 800\n125 finger 1 move 250 800\n130 finger 1 up 250 800\n";
    const RunResult m =
        play(work / "mouse", mouse + "120 down 350 800\n125 move 250 800\n130 up\n");
    const RunResult one = play(work / "one", oneThenNext);
    const RunResult two = play(work / "two", twoFingers);
    // In a window the script raises SDL's own finger events, each with the mouse event SDL
    // would make up from it; the window takes the fingers and drops the made-up mouse.
    const RunResult win = play(work / "window", twoFingers,
                               "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen", "");
    for (const RunResult* r : {&m, &one, &two, &win}) {
        ASSERT_EQ(r->exitCode, 0) << r->log;
        EXPECT_EQ(r->report["errorCount"], 0) << r->log;
    }
    const float x = m.report["ball"]["x"].get<float>();
    EXPECT_GT(std::abs(x), 0.05f);  // the drags steered the ball
    EXPECT_EQ(one.report["ball"], m.report["ball"]);
    EXPECT_EQ(two.report["ball"], m.report["ball"]);
    // The window's fingers travel as fractions of its size, so x may differ in its last bits.
    EXPECT_NEAR(win.report["ball"]["x"].get<float>(), x, 1e-5f);
    EXPECT_EQ(win.report["ball"]["travelled"], m.report["ball"]["travelled"]);
    EXPECT_EQ(win.report["ball"]["state"], m.report["ball"]["state"]);
    EXPECT_EQ(win.report["render"]["backend"], "gl");
    fs::remove_all(work);
}

}  // namespace
