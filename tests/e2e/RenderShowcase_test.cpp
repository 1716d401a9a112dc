// The showcase scene drawn by the real executable in a window on SDL's
// offscreen driver (no display needed), and its screenshot checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/render/Bitmap.h"
#include "support/Run.h"

namespace fs = std::filesystem;

namespace {

struct Shot {
    int exitCode = -1;
    std::string log;
    Bitmap image;
};

Shot runWindowed(const fs::path& work, const std::string& args) {
    const fs::path png = work / "shot.png";
    const fs::path log = work / "log.txt";
    fs::remove(png);
    const std::string cmd =
        std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen ") +
        GLOMER_BINARY + " --data-dir " + (work / "data").string() + " " + args + " --screenshot " +
        png.string() + " > " + log.string() + " 2>&1";
    Shot s;
    const int status = std::system(cmd.c_str());
    s.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    s.log = readAll(log);
    if (fs::exists(png)) s.image = Bitmap::load(png.string());
    return s;
}

// Loose colour classes: the exact shade depends on light and fog, what the
// thing is does not.
bool isSky(glm::u8vec4 p) {
    return p.b > 220 && p.b > p.r + 20;
}
bool isRoad(glm::u8vec4 p) {
    return p.r > 190 && p.g > 180 && p.b > 210 && p.b >= p.g;
}
bool isSea(glm::u8vec4 p) {
    return p.g > 180 && p.b > 190 && p.r < p.g - 40;
}
bool isRail(glm::u8vec4 p) {
    return p.g > 160 && p.g > p.r + 40 && p.g >= p.b - 10;
}
std::string show(glm::u8vec4 p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

}  // namespace

TEST(RenderShowcase, ScreenshotWithoutADisplayLooksLikeTheScene) {
    const fs::path work = freshDir("showcase");
    Shot s = runWindowed(work, "--scene scenes/render_showcase.json --frames 60");
    ASSERT_EQ(s.exitCode, 0) << s.log;
    ASSERT_EQ(s.image.width, 540) << s.log;
    ASSERT_EQ(s.image.height, 960);
    EXPECT_EQ(s.log.find("[error]"), std::string::npos) << s.log;
    const Bitmap& img = s.image;
    // Sky at the top, the road down the middle at the bottom, sea beside it,
    // a rail between them.
    EXPECT_TRUE(isSky(img.at(270, 4))) << show(img.at(270, 4));
    EXPECT_TRUE(isSky(img.at(10, 10))) << show(img.at(10, 10));
    EXPECT_TRUE(isRoad(img.at(270, 900))) << show(img.at(270, 900));
    EXPECT_TRUE(isRoad(img.at(150, 800))) << show(img.at(150, 800));
    EXPECT_TRUE(isSea(img.at(8, 500))) << show(img.at(8, 500));
    EXPECT_TRUE(isSea(img.at(530, 500))) << show(img.at(530, 500));
    EXPECT_TRUE(isRail(img.at(30, 940))) << show(img.at(30, 940));

    // Not blank: many colours, and the saturated coin blocks are there.
    std::set<uint32_t> colours;
    int saturated = 0;
    for (int y = 0; y < img.height; y += 2) {
        for (int x = 0; x < img.width; x += 2) {
            const glm::u8vec4 p = img.at(x, y);
            colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
            const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            saturated += hi > 150 && hi - lo > 120;
        }
    }
    EXPECT_GT(colours.size(), 2000u);
    EXPECT_GT(saturated, 2000);  // about 2 % of the samples
    fs::remove_all(work);
}

TEST(RenderShowcase, WindowRunReportsItsFrameTimes) {
    const fs::path work = freshDir("showcase-times");
    const fs::path report = work / "report.json";
    Shot s = runWindowed(
        work, "--scene scenes/render_showcase.json --frames 40 --report " + report.string());
    ASSERT_EQ(s.exitCode, 0) << s.log;
    const auto j = nlohmann::json::parse(readAll(report), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << readAll(report);
    const auto& t = j["render"]["frameTimes"];
    EXPECT_EQ(t["framesPresented"], 40);
    EXPECT_GT(t["startToFirstFrameMs"].get<double>(), 0.0);
    for (const char* what : {"renderMs", "presentIntervalMs"}) {
        const double median = t[what]["median"], p95 = t[what]["p95"], p99 = t[what]["p99"];
        EXPECT_GT(median, 0.0) << what;
        EXPECT_LE(median, p95) << what;
        EXPECT_LE(p95, p99) << what;
    }
    // The loop is capped at 60 frames a second: presents are at least about 16 ms apart.
    EXPECT_GT(t["presentIntervalMs"]["median"].get<double>(), 15.0);
    // Memory: the anonymous part is inside the resident one, which is inside its peak.
    const auto& m = j["render"]["memory"];
    const double rss = m["residentMB"], peak = m["peakResidentMB"], anon = m["anonymousMB"],
                 dirty = m["privateDirtyMB"];
    EXPECT_GT(anon, 1.0);
    EXPECT_LE(anon, rss);
    EXPECT_LE(dirty, rss);
    EXPECT_LE(rss, peak);
    fs::remove_all(work);
}

TEST(RenderShowcase, HeadlessRunsTheSceneWithoutGlAndWritesNoPicture) {
    const fs::path work = freshDir("showcase-headless");
    RunResult r =
        runGame(work, "--scene scenes/render_showcase.json --frames 30 --data-dir " +
                          (work / "data").string() + " --screenshot " + (work / "no.png").string());
    ASSERT_EQ(r.exitCode, 0) << r.log;
    EXPECT_FALSE(fs::exists(work / "no.png"));
    EXPECT_NE(r.log.find("needs a window"), std::string::npos) << r.log;
    // What a frame of it would cost: a handful of instanced calls for hundreds of pieces.
    const auto& render = r.report["render"];
    EXPECT_EQ(render["backend"], "none");
    EXPECT_FALSE(render.contains("frameTimes"));
    EXPECT_GT(render["instances"].get<int>(), 150);
    EXPECT_LE(render["drawCalls"].get<int>(), 30);
    EXPECT_GT(render["drawCalls"].get<int>(), 5);
    // The scene is all there, animations and particles running.
    bool gate = false;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
        if (n["name"] == "gate")
            gate = n["components"].dump().find("Animation") != std::string::npos;
        for (const auto& c : n["children"]) walk(c);
    };
    for (const auto& n : r.scene) walk(n);
    EXPECT_TRUE(gate);
    fs::remove_all(work);
}
