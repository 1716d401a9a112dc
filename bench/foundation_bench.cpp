// The foundation's hot paths: an empty logic frame, the shared timer, the
// settings store and the broadcaster.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/app/Engine.h"
#include "engine/core/Disposers.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "game/anim/Laya.h"
#include "game/frame/EventBroader.h"

static void BM_EmptyMainSceneFrame(benchmark::State& state) {
    Options o;
    o.headless = true;
    o.dataDir = (std::filesystem::temp_directory_path() / "glomer-bench-frame").string();
    Engine::get().init(o);
    Log::logger().set_level(spdlog::level::warn);
    // Only the frames are timed; init and shutdown stay outside the loop.
    for (auto _ : state) Engine::get().runFrame();
    Engine::get().shutdown();
}
BENCHMARK(BM_EmptyMainSceneFrame);

static void BM_LayaTimerPass1000Timers100Owners(benchmark::State& state) {
    Disposers::disposeAll();
    Scene::get().clear();
    // Static, so the addresses that tell the owners apart outlive the call.
    static int owners[100];
    int fired = 0;
    for (int o = 0; o < 100; ++o) {
        for (int k = 0; k < 10; ++k) {
            // Ten timers per owner, with periods 1000 to 1009 and k as a distinct id within the
            // owner.
            Laya::timer().loop(
                1000 + k, &owners[o],
                LayaTimer::Action(&owners[o], static_cast<uint64_t>(k), [&] { ++fired; }));
        }
    }
    for (auto _ : state) {
        Time::beginFrame();
        Input::beginFrame();
        Engine::get().logicStep();
    }
    benchmark::DoNotOptimize(fired);
    // The callbacks hold the local fired by reference, so none may run once this function returns.
    Disposers::disposeAll();
    Scene::get().clear();
}
BENCHMARK(BM_LayaTimerPass1000Timers100Owners);

static void BM_SettingsSetCommitted(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "glomer-bench-settings.db";
    // A file left by an interrupted run would otherwise be opened with its old contents.
    std::filesystem::remove(file);
    Settings s;
    s.open(file.string());
    int i = 0;
    // The counter makes every value new, so no write repeats the stored one: i = 5 stores
    // "5,1|11000,1|". Building the string is part of the measured time.
    for (auto _ : state) s.setString("ITEM_KEY", std::to_string(i++) + ",1|11000,1|");
    s.close();
    std::filesystem::remove(file);
}
BENCHMARK(BM_SettingsSetCommitted)->Repetitions(3)->ReportAggregatesOnly(true);

static void BM_SettingsGet(benchmark::State& state) {
    Settings s;
    s.open(":memory:");
    for (int i = 0; i < 200; ++i) s.setInt("key" + std::to_string(i), i);
    // Built once outside the loop, so the lookup is timed without the key's construction.
    const std::string key = "key117";
    int64_t sum = 0;
    for (auto _ : state) sum += s.getInt(key, 0);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SettingsGet);

static void BM_BroadEventTo10Listeners(benchmark::State& state) {
    auto& eb = EventBroader::inst();
    // The broadcaster is shared, so listeners left from earlier would add to the cost.
    eb.CleanEvent();
    static int targets[10];
    int64_t sum = 0;
    for (int i = 0; i < 10; ++i)
        eb.AddEvent("OnScoreChange", EventBroader::Listener(&targets[i], 0, [&](const std::any& p) {
                        sum += std::any_cast<int32_t>(p);
                    }));
    // any_cast needs exactly int32_t and throws on another type. Each broadcast adds 10 * 3 = 30
    // to sum.
    const std::any payload = int32_t{3};
    for (auto _ : state) eb.BroadEvent("OnScoreChange", payload);
    benchmark::DoNotOptimize(sum);
    // The listeners refer to the local sum, so they must go before it does.
    eb.CleanEvent();
}
BENCHMARK(BM_BroadEventTo10Listeners);
