// A window run as a player starts one: the real executable, 600 frames of the
// main scene in a 540 x 960 window under llvmpipe (SDL's offscreen driver where
// there is no display), on the cores this benchmark is pinned to (taskset -c 0,1).
// BM_WindowRun/0 starts cold (a fresh data folder: no kept shader programs),
// BM_WindowRun/1 warm (a second run on the same folder). Figures: the peak
// resident size of the game's process, and from its run report the start to
// first frame time, the render time per frame, the present intervals and the
// anonymous and private dirty memory at the run's end.
// Budgets: under 120 MB resident; the first frame under 250 ms cold and 150 ms
// warm; 95 % of present intervals under 17.5 ms in every run (present_p95_worst_ms;
// the other figures are the last run's). GLOMER_FRAME_TRACE=file.csv in the
// environment has each run write a row per frame there (the last run's stays):
// its tick, wake-up, logic, drawing, wait for earlier frames and present call.
// BM_BareGlWindow runs SDL and the GL driver alone in the same window for as
// many frames (bare_gl_window): the floor the resident size stands on, which
// depends on the machine's driver more than on the game.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct WindowRun {
    bool ok = false;
    double peakResidentMB = 0;
    nlohmann::json times;   // the report's render.frameTimes
    nlohmann::json memory;  // the report's render.memory (at the end of the run)
};

// Runs a program to its end, its output discarded; its peak resident size in
// megabytes, or 0 when it does not run or fails.
double peakResidentOf(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return 0;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

WindowRun runWindowed(const fs::path& work, int frames) {
    WindowRun out;
    const fs::path report = work / "report.json";
    fs::remove(report);
    std::vector<std::string> args = {GLOMER_BINARY,
                                     "--frames",
                                     std::to_string(frames),
                                     "--seed",
                                     "1",
                                     "--server",
                                     "off",
                                     "--window",
                                     "540x960",
                                     "--data-dir",
                                     (work / "data").string(),
                                     "--log",
                                     (work / "log.txt").string(),
                                     "--report",
                                     report.string()};
    out.peakResidentMB = peakResidentOf(args);
    if (out.peakResidentMB <= 0) return out;
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.contains("render") || !j["render"].contains("frameTimes"))
        return out;
    out.times = j["render"]["frameTimes"];
    out.memory = j["render"].value("memory", nlohmann::json::object());
    out.ok = true;
    return out;
}

void BM_WindowRun(benchmark::State& state) {
    const bool warm = state.range(0) == 1;
    const fs::path work =
        fs::temp_directory_path() / ("glomer-bench-window-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    if (warm && !runWindowed(work, 10).ok) {
        state.SkipWithError("the game does not run in a window");
        return;
    }
    WindowRun last;
    double rss = 0, first = 0, anon = 0, dirty = 0, worstP95 = 0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            fs::remove_all(work / "data");
            state.ResumeTiming();
        }
        last = runWindowed(work, 600);
        if (!last.ok) {
            state.SkipWithError("the game does not run in a window");
            break;
        }
        rss = std::max(rss, last.peakResidentMB);
        anon = std::max(anon, last.memory.value("anonymousMB", 0.0));
        dirty = std::max(dirty, last.memory.value("privateDirtyMB", 0.0));
        first += last.times["startToFirstFrameMs"].get<double>();
        worstP95 = std::max(worstP95, last.times["presentIntervalMs"]["p95"].get<double>());
    }
    if (last.ok) {
        const auto n = double(state.iterations());
        state.counters["peak_resident_MB"] = rss;
        // Of the resident size at the run's end: what no file backs (the rest is
        // mostly the GL driver's library code, which the system can drop).
        state.counters["anonymous_MB"] = anon;
        state.counters["private_dirty_MB"] = dirty;
        state.counters["first_frame_ms"] = first / n;
        state.counters["render_median_ms"] = last.times["renderMs"]["median"].get<double>();
        state.counters["render_p95_ms"] = last.times["renderMs"]["p95"].get<double>();
        state.counters["present_median_ms"] =
            last.times["presentIntervalMs"]["median"].get<double>();
        state.counters["present_p95_ms"] = last.times["presentIntervalMs"]["p95"].get<double>();
        // The goal holds for every run, not for the last one alone.
        state.counters["present_p95_worst_ms"] = worstP95;
        state.counters["present_p99_ms"] = last.times["presentIntervalMs"]["p99"].get<double>();
    }
    fs::remove_all(work);
}
BENCHMARK(BM_WindowRun)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BareGlWindow(benchmark::State& state) {
    double rss = 0;
    for (auto _ : state) {
        const double peak = peakResidentOf({GLOMER_BARE_GL_BINARY});
        if (peak <= 0) {
            state.SkipWithError("SDL and GL do not open a window here");
            return;
        }
        rss = std::max(rss, peak);
    }
    state.counters["peak_resident_MB"] = rss;
}
BENCHMARK(BM_BareGlWindow)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
