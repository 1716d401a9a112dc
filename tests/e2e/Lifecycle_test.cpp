// The app sent to the background and brought back, as a phone does it (the
// system's events) and as the desktop does it (minimise and restore): play
// stops where it is and goes on from there, sound is held, the store is
// written into its file, and in a window the GL context comes back with
// everything it showed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/render/Bitmap.h"
#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

const nlohmann::json* findNode(const nlohmann::json& nodes, const std::string& name) {
    for (const auto& n : nodes) {
        if (n["name"] == name) return &n;
        if (const nlohmann::json* f = findNode(n["children"], name)) return f;
    }
    return nullptr;
}

RunResult play(const fs::path& dir, const std::string& script, int frames) {
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    return runGame(dir, "--frames " + std::to_string(frames) + " --seed 5 --script " +
                            (dir / "script.txt").string() + " --data-dir " +
                            (dir / "data").string());
}

TEST(Lifecycle, PlayStopsInTheBackgroundAndGoesOnFromWhereItWas) {
    const fs::path work = freshDir("lifecycle");
    const std::string drag = "60 down 270 620\n62 move 600 620\n64 up\n";  // on the home screen
    // 60 frames away (100 to 159): the run ends 60 logic frames short.
    const RunResult away = play(work / "away",
                                drag +
                                    "100 app background\n"
                                    "120 app lowmemory\n"
                                    "160 app foreground\n",
                                300);
    const RunResult straight = play(work / "straight", drag, 240);
    for (const RunResult* r : {&away, &straight}) {
        ASSERT_EQ(r->exitCode, 0) << r->log;
        EXPECT_EQ(r->report["errorCount"], 0) << r->log;
    }
    const auto& app = away.report["app"];
    EXPECT_EQ(app["backgrounds"], 1);
    EXPECT_EQ(app["foregrounds"], 1);
    EXPECT_EQ(app["lowMemory"], 1);
    EXPECT_EQ(app["storeFlushes"], 1);
    EXPECT_EQ(app["inBackground"], false);
    EXPECT_EQ(app["soundHeld"], false);
    EXPECT_EQ(app["logicFrames"], 240);
    EXPECT_EQ(away.report["events"]["OnPause"], 2);  // away, and back
    // The same run, to the same point: the stay in the background changed nothing.
    EXPECT_EQ(away.report["ball"], straight.report["ball"]);
    EXPECT_EQ(away.report["gameMgr"], straight.report["gameMgr"]);
    EXPECT_GT(std::abs(away.report["ball"]["x"].get<float>()), 0.1f);  // the drag steered it
    const nlohmann::json* a = findNode(away.scene, "scene");
    const nlohmann::json* b = findNode(straight.scene, "scene");
    ASSERT_TRUE(a && b);
    EXPECT_EQ((*a)["position"], (*b)["position"]);  // the world moved as far
    // Still away at the end: nothing ran after the last frame in front.
    const RunResult gone = play(work / "gone", drag + "100 app background\n", 150);
    ASSERT_EQ(gone.exitCode, 0) << gone.log;
    EXPECT_EQ(gone.report["app"]["inBackground"], true);
    EXPECT_EQ(gone.report["app"]["soundHeld"], true);
    EXPECT_EQ(gone.report["app"]["logicFrames"], 99);
    fs::remove_all(work);
}

struct Shot {
    int exitCode = -1;
    std::string log;
    nlohmann::json report;
    Bitmap image;
};

// `rebuilt`: the run lets its renderer go and builds a new one. Now and then LeakSanitizer's own
// exit-time scan then crashes inside Mesa (the sanitizer dies, not the game: the run exits 1
// with every check passed). Leak checking is off for those child runs only; ASan's other
// checks stay on, and the renderer's create and release are leak-checked by every other
// windowed run, this test's straight one included.
Shot windowed(const fs::path& dir, const std::string& args, const std::string& script,
              bool rebuilt = true) {
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << script;
    const fs::path png = dir / "shot.png", log = dir / "log.txt", report = dir / "report.json";
    const std::string cmd =
        std::string(rebuilt ? "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
                            : "") +
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen " + GLOMER_BINARY +
        " --server off --seed 5 --data-dir " + (dir / "data").string() + " " + args + " --script " +
        (dir / "script.txt").string() + " --screenshot " + png.string() + " --report " +
        report.string() + " > " + log.string() + " 2>&1";
    Shot s;
    const int status = std::system(cmd.c_str());
    s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    s.log = readAll(log);
    if (fs::exists(report)) s.report = nlohmann::json::parse(readAll(report), nullptr, false);
    if (fs::exists(png)) s.image = Bitmap::load(png.string());
    return s;
}

double meanDifference(const Bitmap& a, const Bitmap& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (i % 4 != 3) sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return sum / double(a.pixels.size() / 4 * 3);
}

TEST(Lifecycle, AMinimisedWindowComesBackWithEveryTextureAndBuffer) {
    const fs::path work = freshDir("lifecycle-window");
    // The UI showcase: text and pictures from the glyph atlas, coloured quads.
    for (const char* gles : {"", " --gles"}) {
        const std::string args = std::string("--scene scenes/ui_showcase.json") + gles;
        const Shot away =
            windowed(work / "away", args + " --frames 80", "20 app minimize\n60 app restore\n");
        const Shot straight = windowed(work / "straight", args + " --frames 40", "", false);
        ASSERT_EQ(away.exitCode, 0) << away.log;
        ASSERT_EQ(straight.exitCode, 0) << straight.log;
        EXPECT_EQ(away.report["errorCount"], 0) << away.log;
        EXPECT_EQ(away.report["app"]["contextRestores"], 1) << away.log;
        EXPECT_EQ(away.report["app"]["logicFrames"], 40);
        ASSERT_EQ(away.image.width, straight.image.width);
        ASSERT_EQ(away.image.height, straight.image.height);
        ASSERT_GT(away.image.width, 0);
        EXPECT_LT(meanDifference(away.image, straight.image), 0.5) << gles;
        // A phone's own events take the same way in a window.
        const Shot phone = windowed(work / "phone", args + " --frames 80",
                                    "20 app background\n30 app lowmemory\n60 app foreground\n");
        ASSERT_EQ(phone.exitCode, 0) << phone.log;
        EXPECT_EQ(phone.report["app"]["contextRestores"], 1);
        EXPECT_EQ(phone.report["app"]["lowMemory"], 1);
        EXPECT_LT(meanDifference(phone.image, straight.image), 0.5) << gles;
        fs::remove_all(work / "away");
        fs::remove_all(work / "straight");
        fs::remove_all(work / "phone");
    }
    fs::remove_all(work);
}

}  // namespace
