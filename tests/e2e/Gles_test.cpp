// The renderer on OpenGL ES 3.0 (--gles) draws what it draws on desktop GL:
// the same scenes rendered by the real executable on both contexts, under
// SDL's offscreen driver, compared pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/render/Bitmap.h"
#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

struct Shot {
    int exitCode = -1;
    std::string log;
    nlohmann::json report;
    Bitmap image;
};

Shot render(const fs::path& work, const std::string& args) {
    fs::create_directories(work);
    const fs::path png = work / "shot.png", log = work / "log.txt", report = work / "report.json";
    const std::string cmd =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") +
        GLOMER_BINARY + " --server off --seed 3 --data-dir " + (work / "data").string() + " " +
        args + " --screenshot " + png.string() + " --report " + report.string() + " > " +
        log.string() + " 2>&1";
    Shot s;
    const int status = std::system(cmd.c_str());
    s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    s.log = readAll(log);
    if (fs::exists(report)) s.report = nlohmann::json::parse(readAll(report), nullptr, false);
    if (fs::exists(png)) s.image = Bitmap::load(png.string());
    return s;
}

// Thresholds: the mean difference per channel stays under 1 step of 255, and
// fewer than 0.5 % of the pixels differ by more than 8 steps in any channel
// (rasterisers may round an edge or a blend differently; a wrong shader, a
// lost texture or a missing pass moves far more than that).
constexpr double kMeanSteps = 1.0;
constexpr double kOffShare = 0.005;

TEST(Gles, TheScenesLookTheSameOnGlesAndDesktopGl) {
    const char* scenes[] = {"scenes/render_showcase.json", "scenes/main.json",
                            "scenes/ui_showcase.json"};
    const fs::path work = freshDir("gles");
    for (const char* scene : scenes) {
        const std::string args = std::string("--scene ") + scene + " --frames 40";
        const Shot gl = render(work / "gl", args);
        const Shot es = render(work / "es", args + " --gles");
        ASSERT_EQ(gl.exitCode, 0) << gl.log;
        ASSERT_EQ(es.exitCode, 0) << es.log;
        EXPECT_EQ(gl.report["render"]["backend"], "gl") << scene;
        EXPECT_EQ(es.report["render"]["backend"], "gles") << scene << es.log;
        EXPECT_EQ(es.report["errorCount"], 0) << es.log;
        ASSERT_EQ(es.image.width, gl.image.width) << scene;
        ASSERT_EQ(es.image.height, gl.image.height) << scene;
        ASSERT_GT(gl.image.width, 0) << scene;
        double sum = 0;
        size_t off = 0;
        const size_t n = size_t(gl.image.width) * size_t(gl.image.height);
        for (size_t i = 0; i < n; ++i) {
            int most = 0;
            for (size_t c = 0; c < 3; ++c) {
                const int d =
                    std::abs(int(gl.image.pixels[i * 4 + c]) - int(es.image.pixels[i * 4 + c]));
                sum += d;
                most = std::max(most, d);
            }
            if (most > 8) ++off;
        }
        EXPECT_LT(sum / double(n * 3), kMeanSteps) << scene;
        EXPECT_LT(double(off) / double(n), kOffShare) << scene;
        fs::remove_all(work / "gl");
        fs::remove_all(work / "es");
    }
    fs::remove_all(work);
}

}  // namespace
