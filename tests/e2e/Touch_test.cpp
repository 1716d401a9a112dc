// Steering with a finger as a phone reports it (the drags start on the home
// screen, shown from frame 40 on): SDL finger events, a second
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
        env + " " + GLOMER_BINARY + " " + mode + " --server off --frames 250 --seed 4 --script " +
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
        "60 down 270 620\n70 move 300 620\n80 move 330 620\n90 move 350 620\n100 up 350 620\n";
    const std::string oneFinger =
        "60 finger 1 down 270 620\n70 finger 1 move 300 620\n80 finger 1 move 330 620\n"
        "90 finger 1 move 350 620\n100 finger 1 up 350 620\n";
    // Finger 2 lands at frame 75, slides the other way and lifts while finger 1 still drags.
    const std::string twoFingers =
        "60 finger 1 down 270 620\n70 finger 1 move 300 620\n75 finger 2 down 100 500\n"
        "78 finger 2 move 40 500\n80 finger 1 move 330 620\n83 finger 2 move 20 550\n"
        "86 finger 2 up 20 550\n90 finger 1 move 350 620\n100 finger 1 up 350 620\n"
        // A finger that goes down after the drag ended starts the next drag.
        "170 finger 2 down 350 620\n175 finger 2 move 250 620\n180 finger 2 up 250 620\n";
    const std::string oneThenNext =
        oneFinger +
        "170 finger 1 down 350 620\n175 finger 1 move 250 620\n180 finger 1 up 250 620\n";
    const RunResult m =
        play(work / "mouse", mouse + "170 down 350 620\n175 move 250 620\n180 up\n");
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
