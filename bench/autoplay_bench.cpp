// An endless run of the shipped game played by the --autoplay bot, headless, from the first
// drag to its one death: the logic of every frame (input and the bot, UI dispatch, contacts,
// updates, destruction; no render) timed on its own, and the heap allocations of every frame of
// the run's steady part counted.
//
// The busiest frame must stay under 0.25 ms (1.5 % of a 60 Hz frame). Its time is the thread's
// CPU time, which a loaded machine does not inflate the way it does the wall time (the wall
// figures are given too). There must be no allocation in steady frames: those of the rolling
// ball after the first 600 or, counted apart, after the first 6000 (by then nearly every
// pooled piece has been placed once; sliding pieces and walls have their tweens and timers
// made ahead, but an effect takes room for its particles at its first emission). A death or a
// revive may allocate, so the frames just before the death are left out.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/CountedAllocations.h"
#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/ball/Actor.h"
#include "game/track/GameSceneMgr.h"

namespace {

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

void BM_AutoplayedEndlessRun(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "glomer-bench-autoplay";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "script.txt") << "50 tap ui/uis/screens/GameUI/home/modes/btnEndless\n";
    Options o;
    o.headless = true;
    // GLOMER_BENCH_SEED plays another seed; GLOMER_TRACE_ALLOCS=1 writes the call stack of
    // every allocation of the steady part to stderr (see CountedAllocations.h).
    const char* seedEnv = std::getenv("GLOMER_BENCH_SEED");
    o.seed = seedEnv ? std::strtoull(seedEnv, nullptr, 10) : static_cast<uint64_t>(state.range(0));
    const bool trace = std::getenv("GLOMER_TRACE_ALLOCS") != nullptr;
    if (trace) warmAllocationTrace();
    o.autoplay = true;
    o.server = "off";
    o.dataDir = (dir / "data").string();
    o.scriptFile = (dir / "script.txt").string();
    Engine& e = Engine::get();
    if (!e.init(o)) {
        e.shutdown();
        state.SkipWithError("the game does not start");
        return;
    }
    Log::logger().set_level(spdlog::level::warn);
    constexpr int kMaxFrames = 60000;
    std::vector<double> cpu, wall;
    std::vector<long> allocs;
    cpu.reserve(kMaxFrames);
    wall.reserve(kMaxFrames);
    allocs.reserve(kMaxFrames);
    int played = -1;  // the frame at which the ball started rolling
    int died = -1;
    for (auto _ : state) {
        for (int f = 0; f < kMaxFrames && died < 0; ++f) {
            if (trace && played >= 0 && f - played >= 600) {
                fprintf(stderr, "=== frame %d\n", f - played);
                gTraceAllocs() = true;
            }
            const long a = gAllocs();
            const double c0 = threadMs();
            const auto w0 = std::chrono::steady_clock::now();
            e.runFrame();
            const auto w1 = std::chrono::steady_clock::now();
            const double c1 = threadMs();
            const long b = gAllocs();
            gTraceAllocs() = false;
            const Actor* ball = GameSceneMgr::exists()
                                    ? dynamic_cast<const Actor*>(GameSceneMgr::inst().actor.get())
                                    : nullptr;
            if (played < 0 && ball && ball->isPlaying() && ball->isInPlay()) played = f;
            if (played >= 0 && ball && ball->isDead) died = f;
            if (played < 0 || died >= 0) continue;
            cpu.push_back(c1 - c0);
            wall.push_back(std::chrono::duration<double, std::milli>(w1 - w0).count());
            allocs.push_back(b - a);
        }
    }
    // The steady part: after the warm-up, short of the last 10 frames before the death. The
    // first frames fill the ball's shell of blocks, whose pool grows to its working size.
    const size_t end = allocs.size() > 10 ? allocs.size() - 10 : 0;
    const auto steady = [&](size_t from, const char* perFrame, const char* framesWith) {
        long sum = 0, with = 0;
        for (size_t i = from; i < end; ++i) {
            sum += allocs[i];
            with += allocs[i] ? 1 : 0;
        }
        state.counters[perFrame] =
            end > from ? static_cast<double>(sum) / static_cast<double>(end - from) : 0;
        state.counters[framesWith] = static_cast<double>(with);
    };
    steady(600, "allocs_per_frame_after_600", "frames_with_allocs_after_600");
    steady(6000, "allocs_per_frame_after_6000", "frames_with_allocs_after_6000");
    // GLOMER_BENCH_TOP=N lists the N busiest frames (frame since the ball started, CPU ms).
    if (const char* top = std::getenv("GLOMER_BENCH_TOP")) {
        std::vector<size_t> order(cpu.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        const size_t n = std::min(order.size(), static_cast<size_t>(std::atoi(top)));
        std::partial_sort(order.begin(), order.begin() + static_cast<long>(n), order.end(),
                          [&](size_t a, size_t b) { return cpu[a] > cpu[b]; });
        for (size_t i = 0; i < n; ++i)
            fprintf(stderr, "busy frame %zu: %.3f ms\n", order[i], cpu[order[i]]);
    }
    state.counters["frames_played"] = static_cast<double>(cpu.size());
    state.counters["busiest_cpu_ms"] = cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end());
    state.counters["p99_cpu_ms"] = percentile(cpu, 0.99);
    state.counters["median_cpu_ms"] = percentile(cpu, 0.5);
    state.counters["busiest_wall_ms"] =
        wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end());
    state.counters["p99_wall_ms"] = percentile(wall, 0.99);
    state.counters["died"] = died >= 0 ? 1 : 0;
    e.shutdown();
    fs::remove_all(dir);
}
// One run only: the engine is started once per process (the seed is the argument).
// Seed 13: the bot rolls about 11,700 frames before the run ends.
BENCHMARK(BM_AutoplayedEndlessRun)->Arg(13)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
